#pragma once

#include "Views/Parts/MenuEntry.h"
#include "Views/Saves/SavesPage.h"

#include <QAbstractButton>

#include <functional>

// One tile of the apps that keep their saved things inside themselves: the app's icon, its name
// over a line of why (at most two lines), and an arrow, on a panel at most 260 wide. A click
// opens the app; a secondary click shows the menu the caller gives, built when it opens.
class SavesTile final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int widest = 260;

    SavesTile(SavesPage::Tile tile, std::function<void()> open, QWidget *parent = nullptr);

    const SavesPage::Tile &tile() const { return shown; }
    void setMenu(std::function<QList<MenuEntry>()> entries) { menu = std::move(entries); }
    QList<MenuEntry> menuEntries() const { return menu ? menu() : QList<MenuEntry>(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The subtitle's lines in a tile of that width.
    QStringList subtitleLines(int width) const;

    SavesPage::Tile shown;
    std::function<QList<MenuEntry>()> menu;
};
