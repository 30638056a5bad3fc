#pragma once

#include "Model/Item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Puts the user's own names for people on message and call items, which know people only by
// number or address: a conversation titled with a name, a group transcript whose lines start
// with the speakers' first names, and a readable grouping for numbers without a card.
namespace Naming {

// Handle key to a contact's full name.
using Book = QHash<QString, QString>;

QString key(const QString &handle);
// From contact items; the first card that claims a key keeps it.
Book book(const QList<Item> &contacts);
// "(555) 123-4567" for a ten-digit number (or "+1" and ten digits); anything else unchanged.
QString pretty(const QString &handle);
QString name(const QString &handle, const Book &book);
QString first(const QString &handle, const Book &book);
// A person's full name, or for a group "A, B and C" / "A, B, C and 2 more" of first names.
QString title(const QStringList &handles, bool group, const Book &book);
// Replaces each line's "handle: " prefix by the speaker's first name.
QString speakers(const QString &transcript, const Book &book);
// Titles untitled message and call items and renames the speakers of group transcripts.
QList<Item> apply(const QList<Item> &items, const Book &book);

} // namespace Naming
