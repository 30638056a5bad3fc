#pragma once

#include <QString>

// Every text the shortcut holder and the shortcuts pane show, word for word.
namespace KeyTexts {

inline QString noShortcutNow(const QString &title)
{
    return title + QStringLiteral(" has no shortcut now.");
}

inline QString cannotBeShortcut()
{
    return QStringLiteral("That key can't be a shortcut.");
}

inline QString taken(const QString &label, const QString &name)
{
    return label + QLatin1Char(' ') + name + QStringLiteral(" everywhere on the Mac. Pick other keys.");
}

inline QString needsCommand()
{
    return QStringLiteral("A shortcut needs Command or Control, so typing never sets it off.");
}

inline QString displaced(const QString &label, const QString &title)
{
    return label + QStringLiteral(" was on ") + title + QStringLiteral(", which has no shortcut now.");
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

inline QString backTo(const QString &label)
{
    return QStringLiteral("Back to ") + label;
}

// While recording; `current` is the current shortcut's label, or "none".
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
