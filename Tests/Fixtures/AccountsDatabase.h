#pragma once

#include <QString>
#include <QStringList>

namespace Fixtures {

// The system accounts database under the home folder, in the shape the account scan reads:
// ZACCOUNT, ZACCOUNTTYPE, ZDATACLASS and the join table, filled by the statements given.
void accountsDatabase(const QString &home, const QStringList &statements);

// The tables of the usual shape, empty.
QStringList accountsTables();

// A Google account whose two child accounts (CalDAV, CardDAV) carry calendars and contacts.
QStringList googleAccounts();

// An archived property list (XML) whose object list holds the text.
QString archivedText(const QString &text);

}
