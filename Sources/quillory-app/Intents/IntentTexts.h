#pragma once

#include "AgentServer/DeskTexts.h"

#include <QString>

// What the intents say to the user and ask of the caller, word for word.
namespace IntentTexts {

inline const QString stillOpening = QStringLiteral("Quillory is still opening. Try again in a moment.");
inline const QString untitled = QStringLiteral("Untitled");

// What a caller is asked for when a required parameter is missing.
inline const QString whichItem = QStringLiteral("Which item do you want to open?");
inline const QString whatToFind = QStringLiteral("What do you want to find?");
inline const QString whatReminder = QStringLiteral("What's the reminder?");
inline const QString whatEvent = QStringLiteral("What's the event?");
inline const QString whenStart = QStringLiteral("When does it start?");
inline const QString whatNote = QStringLiteral("What's the note called?");

// The confirmation of an add: "Added “Milk” to Reminders."
inline QString added(const QString &title, const QString &app)
{
    return QStringLiteral("Added ") + DeskTexts::quoted(title) + QStringLiteral(" to ") + app + QLatin1Char('.');
}

// ---- On the session bus ----

inline const QString badDay = QStringLiteral("Give day as today or tomorrow.");
inline const QString notYours = QStringLiteral("Quillory answers only the user it runs as.");

} // namespace IntentTexts
