#pragma once

#include <QString>

// The texts of the add line views, the quick add box and the row of "New" chips.
namespace LineTexts {
inline const QString homeAsk = QStringLiteral("Add anything, or ask about your day, your people, your notes");
inline const QString homePlain = QStringLiteral("Add anything: a reminder, an event, a note, a link");
inline const QString toolbarAsk = QStringLiteral("Add anything, or ask");
inline const QString toolbarPlain = QStringLiteral("Add anything");
inline const QString helpAsk = QStringLiteral("Type a reminder, an event, a note or a link and press Return, or ask about your day, "
                                              "your people, your notes. Questions are answered on this Mac.");
inline const QString helpPlain =
    QStringLiteral("Type a reminder, an event, a note or a link and press Return. Quillory picks the app; you can change it first.");
inline const QString stop = QStringLiteral("Stop answering");
inline const QString showConversation = QStringLiteral("Show the conversation");
} // namespace LineTexts
