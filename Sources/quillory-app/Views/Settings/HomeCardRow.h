#pragma once

#include "Model/HomeCardID.h"
#include "Views/Settings/SettingsPage.h"

#include <QPoint>
#include <QWidget>

class IconStack;
class QLabel;
class Switch;

// One card of the Home cards section: the drag handle, the card's icons and title, and its
// switch. Every row can be dragged (its card's raw value as plain text); only a row that is on
// takes a drop, showing the insertion mark over its top edge while a drag hovers.
class HomeCardRow final : public QWidget {
    Q_OBJECT

public:
    HomeCardRow(SettingsPage &page, HomeCardID card, QWidget *parent = nullptr);

    HomeCardID card() const { return id; }
    bool targeted() const { return isTargeted; }
    void show(const SettingsPage::Row &row);
    // The drag's picture: the title with 6 points of space on every side, on a drag chip's
    // capsule.
    static QPixmap preview(const QString &title, const QFont &font, const QPalette &palette, qreal devicePixelRatio);

signals:
    // The user flipped the switch, dropped a card or picked a menu entry; the rows glide to
    // their new places over `spring` seconds.
    void edited(double spring);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setTargeted(bool on);
    void startDrag();

    SettingsPage &page;
    const HomeCardID id;
    SettingsPage::Row current;
    QLabel *handle;
    IconStack *icons = nullptr;
    QLabel *title;
    Switch *toggle;
    QPoint pressed;
    bool isTargeted = false;
};
