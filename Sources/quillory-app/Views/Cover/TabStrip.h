#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class BrowserTabs;

// The row of tabs under the browser's toolbar, side by side in equal widths, drawn in one widget.
// A screen reader finds the tabs as page tabs, named by their titles; Tab reaches the strip and
// the left and right arrows choose the tab beside the current one.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 34;

    explicit TabStrip(BrowserTabs &tabs, QWidget *parent = nullptr);

    // For each tab but the last, whether a rule separates it from the next: only between two tabs
    // that are neither current nor under the pointer.
    static QList<bool> separators(int count, int current, std::optional<int> hovered);

    BrowserTabs &browserTabs() const { return *tabs; }
    QRectF cellRect(int at) const;
    std::optional<QUuid> hovered() const { return hoveredTab; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<int> cellAt(const QPointF &point) const;
    std::optional<int> hoveredIndex() const;
    void follow();
    void announce();

    BrowserTabs *tabs;
    std::optional<QUuid> hoveredTab;
    bool overClose = false;
};
