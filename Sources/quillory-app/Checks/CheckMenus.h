#pragma once

#include "Model/KeyCombo.h"

#include <QList>
#include <QString>

#include <optional>

class CheckRun;
class QAction;
class QKeySequence;
class QMenuBar;
class QWidget;

// The scenario checks' view of the menus: every item under the menu bar with its path of titles,
// the items' shortcuts, and an item found by its object name, as a user would find it once its
// menu has filled itself in.
namespace CheckMenus {

// A menu item's shortcut: the key's text and the modifiers, Ctrl read as Command and Meta as
// Control. A letter is kept lower-case, any other character as it stands, and a key without a
// character by its key name ("return", "escape", "delete", "left").
struct MenuKey {
    QString key;
    KeyMods mods;

    // The first key of a shortcut; none for an empty one.
    static std::optional<MenuKey> of(const QKeySequence &shortcut);
    // ⌃, ⌥, ⇧ and ⌘ for the modifiers held, then the key: "⇧⌘R", "⌘Return".
    QString label() const;

    bool operator==(const MenuKey &) const = default;
};

inline size_t qHash(const MenuKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.key, key.mods);
}

// One item and its path: the titles from the menu bar down to it, joined by " ▸ ".
struct Item {
    QString path;
    QAction *action = nullptr;
};

// An item that has a shortcut.
struct Entry {
    QString path;
    QAction *action = nullptr;
    MenuKey key;
};

// The window's menu bar; none for a window without one.
QMenuBar *bar(QWidget *window);
// The title as shown, mnemonic marks taken out ("&&" stands for one "&").
QString title(const QAction *action);
// Every item under the bar in menu order, each followed at once by the items of its submenu;
// separators are no items.
QList<Item> walk(const QMenuBar *bar);
// The items of walk() that have a shortcut, those of the Help menu left out.
QList<Entry> items(const QMenuBar *bar);
// Prints "MENU ", the key's label, a tab and the path of every entry, with " (off)" for a
// disabled item; then, for every key that more than one entry carries, one failed
// "Keys used once" naming the key and those entries' paths.
void list(CheckRun &run, const QList<Entry> &entries);

// The first item, depth first, whose object name is `name`; none when no item has it.
QAction *find(const QMenuBar *bar, const QString &name);
// The menus that hold the item fill themselves in, as they do just before they open.
void update(QAction *action);
// The title of the named item once its menu has filled itself in; none when no item has the name.
std::optional<QString> titleAfterUpdate(const QMenuBar *bar, const QString &name);

}
