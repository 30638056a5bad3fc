#pragma once

#include <QString>

// The texts of the Ask conversation as the views show it.
namespace ConversationTexts {
inline const QString header = QStringLiteral("Answered on this Mac. Nothing leaves it, and nothing is kept.");
inline const QString end = QStringLiteral("End this conversation");
inline const QString ellipsis = QStringLiteral("…");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString add = QStringLiteral("Add");
inline const QString addedTo = QStringLiteral("Added to ");
inline const QString notAdded = QStringLiteral("Not added");
} // namespace ConversationTexts
