/*
 * Applies the key map's shortcut to a menu action once at binding, then again on each mapChanged.
 */
#include "MenuKeys.h"

#include "Keys.h"

#include <QAction>

namespace MenuKeys {

void bind(QAction *action, KeyAction key, Keys &keys)
{
    action->setShortcut(keys.shortcut(key));
    // The action is the context object, so the connection ends when either side is destroyed.
    QObject::connect(&keys, &Keys::mapChanged, action,
                     [action, key, holder = &keys] { action->setShortcut(holder->shortcut(key)); });
}

} // namespace MenuKeys
