#pragma once

#include <QLayout>
#include <QList>
#include <QSizeF>

// A layout that places its items left to right and starts a new line when the width runs out,
// each item at its own size (never wider than the row) and centred in the height of its line.
class WrapRow final : public QLayout {
    Q_OBJECT

public:
    struct Line {
        // Positions of the line's items in the layout, in order, with the size each is given.
        QList<int> indices;
        QList<QSizeF> sizes;
        // The items' widths with one spacing between neighbours; the tallest item's height.
        double width = 0;
        double height = 0;
        bool operator==(const Line &) const = default;
    };

    WrapRow(double spacing, double lineSpacing, QWidget *parent = nullptr);
    ~WrapRow() override;

    // The lines of items of these sizes within maxWidth: an item goes on the current line when
    // it fits or the line is still empty; a wider item is given the whole width.
    static QList<Line> arrange(double maxWidth, const QList<QSizeF> &sizes, double spacing);
    // The room the lines need: the widest line, and the lines' heights with lineSpacing between.
    static QSizeF needed(const QList<Line> &lines, double lineSpacing);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The items not hidden, which alone are placed, and their own sizes.
    QList<QLayoutItem *> shown() const;
    static QList<QSizeF> ideals(const QList<QLayoutItem *> &visible);

    double gap;
    double lineGap;
    QList<QLayoutItem *> items;
};
