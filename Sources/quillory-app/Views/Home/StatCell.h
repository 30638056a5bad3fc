#pragma once

#include "Views/Home/StatStrip.h"

#include <QAbstractButton>

#include <functional>

// One count of the strip: its app icons and caption over the big number and its words; a click,
// or Return or Space once Tab reached it, opens the count's page, a secondary click its menu.
class StatCell final : public QAbstractButton {
    Q_OBJECT

public:
    // `menu` gives the menu of the count as the cell shows it then.
    StatCell(StatStrip::Stat stat, std::function<QList<MenuEntry>(const StatStrip::Stat &)> menu, QWidget *parent = nullptr);

    const StatStrip::Stat &stat() const { return count; }
    // Shows a later value of the same count.
    void setStat(StatStrip::Stat stat);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    StatStrip::Stat count;
    std::function<QList<MenuEntry>(const StatStrip::Stat &)> menu;
    bool hover = false;
};
