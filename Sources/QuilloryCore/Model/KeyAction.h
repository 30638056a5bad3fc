#pragma once

#include "KeyCombo.h"

#include <QList>
#include <QString>

#include <optional>

// The commands whose shortcuts the user may change. The order of the cases is the order of
// the settings list and the order in which a shortcut's owner is searched (first match wins).
enum class KeyAction : quint8 {
    add,
    newProject,
    refresh,
    find,
    editHome,
    quickHide,
    settings,
    back,
    forward,
    sidebar,
    home,
    today,
    tomorrow,
    comingUp,
    stream,
    people,
    saves,
    inbox,
    plans,
    connections,
};

enum class KeyActionGroup : quint8 { general, go };

QString rawValue(KeyAction action);
QString rawValue(KeyActionGroup group);

namespace KeyActionInfo {

// Exactly a case name; none for any other text.
std::optional<KeyAction> fromRaw(const QString &raw);
// The 20 cases in declaration order.
const QList<KeyAction> &allCases();

} // namespace KeyActionInfo

namespace KeyActionGroupInfo {

std::optional<KeyActionGroup> fromRaw(const QString &raw);
const QList<KeyActionGroup> &allCases();

} // namespace KeyActionGroupInfo

// The action's name in the settings list, e.g. "Search everything".
QString title(KeyAction action);
KeyActionGroup group(KeyAction action);
// The shortcut the action has until the user changes it.
KeyCombo standard(KeyAction action);

inline size_t qHash(KeyAction action, size_t seed = 0) noexcept
{
    return qHash(quint8(action), seed);
}
