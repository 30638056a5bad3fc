#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Whether a line typed into the add line is a question for the assistant or something to add.
// A fixed offline rule over English word order and a few Japanese endings and openers.
namespace Asking {

// The word lists, lower-case with apostrophes removed.
const QSet<QString> &wh();
const QSet<QString> &helpers();
const QSet<QString> &subjectHelpers();
const QSet<QString> &subjects();
const QSet<QString> &followUps();
// Opening phrases, each one or two words.
const QList<QStringList> &openers();

// inConversation: the assistant's conversation already holds a turn, so short follow-ups such
// as "thanks" or "and tomorrow" count as questions.
bool isQuestion(const QString &text, bool inConversation);

} // namespace Asking
