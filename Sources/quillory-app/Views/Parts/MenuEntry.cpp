/*
 * Turns menu entries held as data into real menu actions. The static makers build entries, fill
 * empties a menu and draws the shown ones, calling itself for submenus, and follow ties fill to
 * the menu's aboutToShow so that the entries are worked out afresh each time.
 */
#include "Views/Parts/MenuEntry.h"

#include <QAction>
#include <QMenu>

namespace {

// Titles are shown as they are: an "&" in a name or a project's name is no mnemonic.
QString plain(QString title)
{
    // "Salt & Pepper" becomes "Salt && Pepper", which Qt shows with a single "&".
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

MenuEntry MenuEntry::item(const QString &title, std::function<void()> action, bool shown)
{
    // `enabled` and `checked` keep their defaults; for a toggle, set `checked` on the returned
    // entry.
    MenuEntry entry;
    entry.title = title;
    entry.action = std::move(action);
    entry.shown = shown;
    return entry;
}

MenuEntry MenuEntry::separator(bool shown)
{
    MenuEntry entry;
    entry.kind = Kind::separator;
    entry.shown = shown;
    return entry;
}

MenuEntry MenuEntry::submenu(const QString &title, QList<MenuEntry> entries)
{
    MenuEntry entry;
    entry.kind = Kind::submenu;
    entry.title = title;
    entry.entries = std::move(entries);
    return entry;
}

void MenuEntry::fill(QMenu &menu, const QList<MenuEntry> &entries)
{
    // Submenus made by an earlier fill are children of the menu; they go with their actions.
    const QList<QMenu *> old = menu.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    menu.clear();
    // Only direct children were collected, since a nested submenu is deleted along with its parent
    // and would otherwise be deleted twice.
    qDeleteAll(old);
    for (const MenuEntry &entry : entries) {
        if (!entry.shown)
            continue;
        switch (entry.kind) {
        case Kind::separator:
            menu.addSeparator();
            break;
        case Kind::submenu: {
            QMenu *sub = menu.addMenu(plain(entry.title));
            sub->setEnabled(entry.enabled);
            fill(*sub, entry.entries);
            break;
        }
        case Kind::action: {
            QAction *action = menu.addAction(plain(entry.title));
            action->setEnabled(entry.enabled);
            // An unset value gives a plain action; false gives a checkable one that is off.
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(*entry.checked);
            }
            if (entry.action)
                QObject::connect(action, &QAction::triggered, action, [run = entry.action] { run(); });
            break;
        }
        }
    }
}

void MenuEntry::follow(QMenu &menu, std::function<QList<MenuEntry>()> build)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, build = std::move(build)] { fill(menu, build()); });
}
