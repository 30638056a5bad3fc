#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;

// One line of a menu, worked out from the model each time the menu shows, so that a menu's
// content can be checked as data and drawn by the one helper below.
struct MenuEntry {
    enum class Kind : quint8 { action, separator, submenu };

    Kind kind = Kind::action;
    QString title;
    // An entry whose condition fails stays in the table, not shown.
    bool shown = true;
    bool enabled = true;
    // Set for a toggle: its state when the menu was built.
    std::optional<bool> checked;
    std::function<void()> action;
    // The entries of a submenu.
    QList<MenuEntry> entries;

    static MenuEntry item(const QString &title, std::function<void()> action, bool shown = true);
    static MenuEntry separator(bool shown = true);
    static MenuEntry submenu(const QString &title, QList<MenuEntry> entries);

    // Replaces the menu's content with the shown entries.
    static void fill(QMenu &menu, const QList<MenuEntry> &entries);
    // Fills the menu from `build` again every time it is about to show.
    static void follow(QMenu &menu, std::function<QList<MenuEntry>()> build);
};
