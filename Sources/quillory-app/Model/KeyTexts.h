#pragma once

#include <QString>

// Every text the shortcut holder and the shortcuts pane show, word for word; keys come in
// named by KeyInput::name.
namespace KeyTexts {

inline QString noShortcutNow(const QString &title)
{
    return title + QStringLiteral(" has no shortcut now.");
}

inline QString cannotBeShortcut()
{
    return QStringLiteral("That key can't be a shortcut.");
}

inline QString taken(const QString &keys, const QString &name)
{
    return keys + QLatin1Char(' ') + name + QStringLiteral(" everywhere on the Mac. Pick other keys.");
}

// `command` and `control` are the names of those modifier keys.
inline QString needsCommand(const QString &command, const QString &control)
{
    return QStringLiteral("A shortcut needs ") + command + QStringLiteral(" or ") + control +
           QStringLiteral(", so typing never sets it off.");
}

inline QString displaced(const QString &keys, const QString &title)
{
    return keys + QStringLiteral(" was on ") + title + QStringLiteral(", which has no shortcut now.");
}

inline QString generalHeader()
{
    return QStringLiteral("Keyboard shortcuts");
}

inline QString goHeader()
{
    return QStringLiteral("Go to");
}

inline QString hint()
{
    return QStringLiteral("Click a shortcut, then type the new keys. Delete leaves it with none, Escape keeps it as it was.");
}

inline QString resetAll()
{
    return QStringLiteral("Reset All");
}

inline QString typeKeys()
{
    return QStringLiteral("Type keys");
}

inline QString none()
{
    return QStringLiteral("None");
}

inline QString backTo(const QString &keys)
{
    return QStringLiteral("Back to ") + keys;
}

// While recording; `current` is the current shortcut's name, or "none".
inline QString recordingHelp(const QString &current)
{
    return QStringLiteral("Type the new keys. Escape keeps ") + current + QLatin1Char('.');
}

inline QString noneInHelp()
{
    return QStringLiteral("none");
}

inline QString changeHelp()
{
    return QStringLiteral("Change the shortcut");
}

} // namespace KeyTexts
