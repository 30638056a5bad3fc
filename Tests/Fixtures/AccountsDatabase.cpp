#include "AccountsDatabase.h"

#include "SqliteFile.h"

void Fixtures::accountsDatabase(const QString &home, const QStringList &statements)
{
    sqliteFile(home + QStringLiteral("/Library/Accounts/Accounts4.sqlite"), statements);
}

QStringList Fixtures::accountsTables()
{
    return {
        QStringLiteral("CREATE TABLE ZACCOUNT (Z_PK INTEGER PRIMARY KEY, ZACCOUNTTYPE INTEGER, ZPARENTACCOUNT INTEGER, ZUSERNAME VARCHAR)"),
        QStringLiteral("CREATE TABLE ZACCOUNTTYPE (Z_PK INTEGER PRIMARY KEY, ZIDENTIFIER VARCHAR, ZACCOUNTTYPEDESCRIPTION VARCHAR)"),
        QStringLiteral("CREATE TABLE ZDATACLASS (Z_PK INTEGER PRIMARY KEY, ZIDENTIFIER VARCHAR)"),
        QStringLiteral("CREATE TABLE Z_2ENABLEDDATACLASSES (Z_2ENABLEDACCOUNTS INTEGER, Z_5ENABLEDDATACLASSES INTEGER)"),
        QStringLiteral("CREATE TABLE Z_METADATA (Z_VERSION INTEGER)"),
    };
}

QStringList Fixtures::googleAccounts()
{
    // The join rows pair an account with a data class: (2, 1) gives the CalDAV child calendars,
    // (3, 2) and (3, 3) give the CardDAV child contacts and bookmarks. The parent, account 1, has
    // no row there, and only it has a user name.
    return accountsTables() + QStringList{
        QStringLiteral("INSERT INTO ZACCOUNTTYPE VALUES (1, 'com.apple.account.Google', 'Google'), "
                       "(2, 'com.apple.account.CalDAV', 'CalDAV'), (3, 'com.apple.account.CardDAV', 'CardDAV')"),
        QStringLiteral("INSERT INTO ZACCOUNT VALUES (1, 1, NULL, 'me@gmail.com'), (2, 2, 1, NULL), (3, 3, 1, NULL)"),
        QStringLiteral("INSERT INTO ZDATACLASS VALUES (1, 'com.apple.Dataclass.Calendars'), (2, 'com.apple.Dataclass.Contacts'), "
                       "(3, 'com.apple.Dataclass.Bookmarks')"),
        QStringLiteral("INSERT INTO Z_2ENABLEDDATACLASSES VALUES (2, 1), (3, 2), (3, 3)"),
    };
}

QString Fixtures::archivedText(const QString &text)
{
    // The text is placed in the XML as it is, so a & or < must come in already escaped.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>$archiver</key><string>NSKeyedArchiver</string>"
                          "<key>$objects</key><array><string>$null</string><integer>7</integer><string>")
           + text + QStringLiteral("</string></array></dict></plist>");
}
