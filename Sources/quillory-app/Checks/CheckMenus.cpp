/*
 * Reads a window's menu bar as a flat list of items with their title paths, turns shortcuts into
 * comparable keys, and reports keys that several items share. The usual path is bar(), then
 * items(), which filters walk(), then list(), which prints through a CheckRun. Separately, find()
 * and titleAfterUpdate() look an item up by object name. The QAction pointers handed out belong to
 * the menus, so a menu that rebuilds itself can leave them dangling.
 */
#include "Checks/CheckMenus.h"

#include "Checks/CheckRun.h"
#include "Model/KeyInput.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString pathJoin = QStringLiteral(" \u25B8 ");

void walkMenu(const QList<QAction *> &actions, const QString &path, QList<CheckMenus::Item> &into)
{
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString title = CheckMenus::title(action);
        const QString itemPath = path.isEmpty() ? title : path + pathJoin + title;
        into.append({itemPath, action});
        if (const QMenu *menu = action->menu())
            walkMenu(menu->actions(), itemPath, into);
    }
}

// An item's own name is tested before its submenu is entered, so with duplicate names the outer or
// earlier item wins.
QAction *findIn(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *action : actions) {
        if (action->objectName() == name)
            return action;
        if (const QMenu *menu = action->menu()) {
            if (QAction *found = findIn(menu->actions(), name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

namespace CheckMenus {

std::optional<MenuKey> MenuKey::of(const QKeySequence &shortcut)
{
    // shortcut[0] below needs at least one key. Of a sequence such as Ctrl+K, Ctrl+S just the
    // Ctrl+K part is kept.
    if (shortcut.isEmpty())
        return std::nullopt;
    const QKeyCombination first = shortcut[0];
    const int key = first.key();
    MenuKey result{{}, KeyInput::mods(first.keyboardModifiers())};
    // Qt numbers its non-character keys from Key_Escape upwards, and below that a key value is a
    // Unicode code point. Space is printable but is left to the branches below, so that it gets a
    // key name instead of a blank.
    const bool character = key < Qt::Key_Escape && QChar::isPrint(char32_t(key)) && key != Qt::Key_Space;
    if (character) {
        // Qt names a letter's key by its capital, Shift or not; Shift is among the modifiers.
        const char32_t character32 = char32_t(key);
        result.key = QString::fromUcs4(&character32, 1).toLower();
    } else if (const auto code = KeyInput::codeOfKey(key); code && KeyCombo::keyText(*code)) {
        result.key = *KeyCombo::keyText(*code);
    } else {
        // Last resort for keys without a known position or text: Qt's portable name in lower case,
        // so Key_F5 would become "f5".
        result.key = QKeySequence(QKeyCombination(Qt::Key(key))).toString(QKeySequence::PortableText).toLower();
    }
    return result;
}

QString MenuKey::label() const
{
    static const QHash<QString, QString> names{
        {QStringLiteral("return"), QStringLiteral("Return")}, {QStringLiteral("tab"), QStringLiteral("Tab")},
        {QStringLiteral("space"), QStringLiteral("Space")},   {QStringLiteral("escape"), QStringLiteral("Esc")},
        {QStringLiteral("delete"), QStringLiteral("Delete")},
    };
    // A key outside the table is shown in capitals, so "r" becomes "R".
    return mods.symbols() + names.value(key, key.toUpper());
}

QMenuBar *bar(QWidget *window)
{
    // menuBar() would make one for a window that has none.
    const auto *main = qobject_cast<QMainWindow *>(window);
    // qobject_cast passes null through, so a null window, a widget that is no QMainWindow and a
    // menu widget of another kind all give null, which walk() and find() accept.
    return main ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr;
}

QString title(const QAction *action)
{
    const QString text = action->text();
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mark is skipped and the character after it is copied unread: "&File" gives "File", and
        // "Save && Close" gives "Save & Close". A mark at the very end has nothing after it and is
        // dropped.
        if (text.at(i) == u'&') {
            ++i;
            if (i == text.size())
                break;
        }
        shown += text.at(i);
    }
    return shown;
}

QList<Item> walk(const QMenuBar *bar)
{
    QList<Item> found;
    if (bar)
        walkMenu(bar->actions(), QString(), found);
    return found;
}

QList<Entry> items(const QMenuBar *bar)
{
    QList<Entry> found;
    for (const Item &item : walk(bar)) {
        const std::optional<MenuKey> key = MenuKey::of(item.action->shortcut());
        // The join is part of the prefix, so a top menu whose title merely starts with "Help" is
        // still listed.
        if (!key || item.path == u"Help" || item.path.startsWith(QStringLiteral("Help") + pathJoin))
            continue;
        found.append({item.path, item.action, *key});
    }
    return found;
}

void list(CheckRun &run, const QList<Entry> &entries)
{
    // QHash keeps no order, so this list remembers where each key first appeared and the failures
    // come out in menu order.
    QList<MenuKey> order;
    QHash<MenuKey, QStringList> paths;
    for (const Entry &entry : entries) {
        run.info(QStringLiteral("MENU ") + entry.key.label() + u'\t' + entry.path +
                 (entry.action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        if (!paths.contains(entry.key))
            order.append(entry.key);
        paths[entry.key].append(entry.path);
    }
    for (const MenuKey &key : order) {
        const QStringList &on = paths.value(key);
        if (on.size() > 1)
            run.check(QStringLiteral("Keys used once"), false, key.label() + QStringLiteral(" is on ") + on.join(QStringLiteral(" and ")));
    }
}

QAction *find(const QMenuBar *bar, const QString &name)
{
    return bar ? findIn(bar->actions(), name) : nullptr;
}

void update(QAction *action)
{
    // Emitting the signal runs the menu's fill-in code without opening it. It reaches the menus
    // that hold the item directly, not those further up the path.
    for (QObject *holder : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(holder))
            emit menu->aboutToShow();
    }
}

std::optional<QString> titleAfterUpdate(const QMenuBar *bar, const QString &name)
{
    // The item must already exist before its menu fills in; one that is created only by the
    // filling is not found here, and the answer is none.
    QAction *action = find(bar, name);
    if (!action)
        return std::nullopt;
    update(action);
    // Filling in may have replaced the item.
    action = find(bar, name);
    if (!action)
        return std::nullopt;
    return title(action);
}

}
