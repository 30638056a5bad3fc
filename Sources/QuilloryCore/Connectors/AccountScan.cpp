/*
 * Works out which account providers feed which sources, such as mail or calendars. read() first
 * tries the system's account database through fromSystem, which checks the tables and finds some
 * names at run time before it joins accounts to data classes. If that gives nothing, fromApps
 * infers the providers from the calendar and contact stores, and the reason for the miss travels
 * along in the result. The provider overloads do the classifying for both ways, by matching words
 * in lower-cased text.
 */
#include "AccountScan.h"

#include "DiskAccess.h"
#include "PlistValue.h"

#include <QMap>

#include <algorithm>

namespace {

// Column and class names arrive in sets, whose order can change from run to run; sorting keeps the
// messages and the choice of join columns stable.
QString sortedJoin(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names.join(QLatin1Char(','));
}

QStringList listOf(const QSet<QString> &names)
{
    return QStringList(names.begin(), names.end());
}

struct Account {
    qint64 type = 0;
    qint64 parent = 0; // 0: top level
};

// Climbs from an account to its topmost known parent. With 7 under 3 and 3 at top level, 7 gives
// 3. A key that is not in the table comes back unchanged, so the caller must still look up the
// result. The step limit ends the walk when parents form a loop.
qint64 rootOf(qint64 key, const QHash<qint64, Account> &accounts)
{
    for (int step = 0; step < AccountScan::rootSteps; ++step) {
        const auto found = accounts.constFind(key);
        if (found == accounts.constEnd() || found->parent == 0 || !accounts.contains(found->parent))
            return key;
        key = found->parent;
    }
    return key;
}

// The first text in an archive's object list that names a data class.
std::optional<QString> archivedName(const QByteArray &bytes)
{
    const std::optional<QVariant> root = PlistValue::parse(bytes);
    if (!root)
        return std::nullopt;
    // A property list that is not a dictionary, or has no such list, turns into an empty list here
    // and ends as none.
    for (const QVariant &element : root->toMap().value(QStringLiteral("$objects")).toList()) {
        // Checks the stored type first, because toString would also turn numbers and other values
        // into text.
        if (element.typeId() != QMetaType::QString)
            continue;
        const QString text = element.toString();
        // The prefix is matched without regard to case, but the text is returned as stored;
        // fromSystem lowers it before the lookup.
        if (text.toLower().startsWith(QLatin1String("com.apple.dataclass.")))
            return text;
    }
    return std::nullopt;
}

} // namespace

QString AccountScan::databasePath()
{
    return DiskAccess::lib(QStringLiteral("Accounts/Accounts4.sqlite"));
}

const QHash<QString, Source> &AccountScan::dataclass()
{
    // Keys must be lower case, since fromSystem lowers each name before looking it up here; a key
    // with a capital would not match.
    static const QHash<QString, Source> table = {
        {QStringLiteral("com.apple.dataclass.mail"), Source::mail},
        {QStringLiteral("com.apple.dataclass.calendars"), Source::calendar},
        {QStringLiteral("com.apple.dataclass.contacts"), Source::contacts},
        {QStringLiteral("com.apple.dataclass.reminders"), Source::reminders},
        {QStringLiteral("com.apple.dataclass.notes"), Source::notes},
    };
    return table;
}

// The name column may hold plain text or an archive in bytes. Text is passed on without a check of
// its prefix, so an unfamiliar name still shows up in the miss message; numbers and other values
// give none.
std::optional<QString> AccountScan::dataclassName(const std::optional<ForeignDB::Value> &value)
{
    if (!value)
        return std::nullopt;
    if (const auto *text = std::get_if<QString>(&*value))
        return *text;
    if (const auto *bytes = std::get_if<QByteArray>(&*value))
        return archivedName(*bytes);
    return std::nullopt;
}

// The order of the tests decides: provider words come before the protocol endings, so a type that
// contains "yahoo" and ends in ".imap" is yahoo, while "com.example.IMAP" reaches the last test
// and is other. The words must be in lower case, like the text they are compared with. None makes
// fromSystem skip the link.
std::optional<Provider> AccountScan::provider(const QString &type)
{
    const QString text = type.toLower();
    auto containsAny = [&text](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&text](const char *word) { return text.contains(QLatin1String(word)); });
    };
    auto endsWithAny = [&text](std::initializer_list<const char *> endings) {
        return std::any_of(endings.begin(), endings.end(), [&text](const char *end) { return text.endsWith(QLatin1String(end)); });
    };
    if (text.contains(QLatin1String("google")))
        return Provider::google;
    if (containsAny({"exchange", "hotmail", "outlook", "microsoft"}))
        return Provider::microsoft;
    if (text.contains(QLatin1String("yahoo")))
        return Provider::yahoo;
    if (text.endsWith(QLatin1String(".appleaccount")) || containsAny({"icloud", "mobileme"}))
        return Provider::icloud;
    if (endsWithAny({".imap", ".pop", ".caldav", ".carddav", ".aol", ".ldap"}))
        return Provider::other;
    return std::nullopt;
}

std::optional<Provider> AccountScan::provider(const EventStore::Source &source)
{
    const QString title = source.title.toLower();
    switch (source.type) {
    case EventStore::SourceType::exchange: return Provider::microsoft;
    // Both types share the title tests and differ only in the fallback: a source titled "Work" is
    // other for calDAV but icloud for mobileMe.
    case EventStore::SourceType::calDAV:
    case EventStore::SourceType::mobileMe:
        if (title.contains(QLatin1String("google")) || title.contains(QLatin1String("gmail")))
            return Provider::google;
        if (title.contains(QLatin1String("yahoo")))
            return Provider::yahoo;
        if (title.contains(QLatin1String("icloud")))
            return Provider::icloud;
        return source.type == EventStore::SourceType::mobileMe ? Provider::icloud : Provider::other;
    case EventStore::SourceType::local:
    case EventStore::SourceType::subscribed:
    case EventStore::SourceType::birthdays: break;
    }
    return std::nullopt;
}

std::optional<Provider> AccountScan::provider(const ContactStore::Container &container)
{
    const QString name = container.name.toLower();
    switch (container.type) {
    case ContactStore::ContainerType::exchange: return Provider::microsoft;
    case ContactStore::ContainerType::cardDAV:
        if (name.contains(QLatin1String("google")) || name.contains(QLatin1String("gmail")))
            return Provider::google;
        if (name.contains(QLatin1String("yahoo")))
            return Provider::yahoo;
        // "card" is compared whole, because a mere contains would also claim names like "CardDAV
        // work", which should end as other.
        if (name.contains(QLatin1String("icloud")) || name == QLatin1String("card"))
            return Provider::icloud;
        return Provider::other;
    case ContactStore::ContainerType::local:
    case ContactStore::ContainerType::unassigned: break;
    }
    return std::nullopt;
}

// Each return of none sets miss first, so that read() can pass the reason on; on success miss is
// left alone. The schema is checked step by step before the queries that depend on it, so the
// message names the exact part that was not found.
std::optional<LinkedAccounts> AccountScan::fromSystem(QString &miss)
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(databasePath());
    if (!db) {
        miss = QStringLiteral("no access");
        return std::nullopt;
    }
    const QString tableTest = QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?");
    const QStringList tables = {QStringLiteral("ZACCOUNT"), QStringLiteral("ZACCOUNTTYPE"), QStringLiteral("ZDATACLASS")};
    for (const QString &table : tables) {
        if (db->rows(tableTest, {table}).isEmpty()) {
            miss = QStringLiteral("no ") + table;
            return std::nullopt;
        }
    }
    // Runs parallel to tables by index, so a table added there needs its entry at the same place
    // here. ZDATACLASS lists only its key, because its name column may be one of two and is chosen
    // further down.
    const QList<QStringList> required = {
        {QStringLiteral("Z_PK"), QStringLiteral("ZACCOUNTTYPE"), QStringLiteral("ZPARENTACCOUNT")},
        {QStringLiteral("Z_PK"), QStringLiteral("ZIDENTIFIER")},
        {QStringLiteral("Z_PK")},
    };
    for (int i = 0; i < tables.size(); ++i) {
        const QSet<QString> columns = db->columns(tables[i]);
        QStringList missing;
        for (const QString &column : required[i]) {
            if (!columns.contains(column))
                missing.append(column);
        }
        if (!missing.isEmpty()) {
            // Gives, for example, "ZACCOUNTTYPE lacks ZIDENTIFIER (has Z_PK)".
            miss = tables[i] + QStringLiteral(" lacks ") + sortedJoin(missing) + QStringLiteral(" (has ")
                   + sortedJoin(listOf(columns)) + QLatin1Char(')');
            return std::nullopt;
        }
    }
    const QSet<QString> classColumns = db->columns(QStringLiteral("ZDATACLASS"));
    QString nameColumn;
    // The order is the preference: ZNAME is used only when there is no ZIDENTIFIER.
    for (const QString &candidate : {QStringLiteral("ZIDENTIFIER"), QStringLiteral("ZNAME")}) {
        if (classColumns.contains(candidate)) {
            nameColumn = candidate;
            break;
        }
    }
    if (nameColumn.isEmpty()) {
        miss = QStringLiteral("ZDATACLASS has no name column (has ") + sortedJoin(listOf(classColumns)) + QLatin1Char(')');
        return std::nullopt;
    }

    // The join table has a varying part in its name, so it is found by pattern. An underscore is a
    // wildcard in LIKE; the '!' escape makes it literal, so Z_2ENABLEDDATACLASSES matches but
    // ZAENABLEDDATACLASSES does not.
    QString joinTable;
    for (const ForeignDB::Row &row : db->rows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'Z!_%ENABLEDDATACLASSES' ESCAPE '!'"))) {
        if (row.has(QStringLiteral("name")) && !row.str(QStringLiteral("name")).isEmpty()) {
            joinTable = row.str(QStringLiteral("name"));
            break;
        }
    }
    if (joinTable.isEmpty()) {
        QStringList names;
        for (const ForeignDB::Row &row :
             db->rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'Z!_%' ESCAPE '!'")))
            names.append(row.str(QStringLiteral("name")));
        miss = QStringLiteral("no join table (") + sortedJoin(names) + QLatin1Char(')');
        return std::nullopt;
    }
    const QSet<QString> joinColumns = db->columns(joinTable);
    QString accountColumn;
    QString classColumn;
    // The two link columns also have varying prefixes, so their endings identify them:
    // Z_1ENABLEDACCOUNTS points to the account and Z_2ENABLEDDATACLASSES to the data class. Going
    // through them in sorted order picks the same column each time if several fit.
    for (const QString &column : sortedJoin(listOf(joinColumns)).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (accountColumn.isEmpty() && column.endsWith(QLatin1String("ENABLEDACCOUNTS")))
            accountColumn = column;
        if (classColumn.isEmpty() && column.endsWith(QLatin1String("ENABLEDDATACLASSES")))
            classColumn = column;
    }
    if (accountColumn.isEmpty() || classColumn.isEmpty()) {
        miss = QStringLiteral("join columns (") + sortedJoin(listOf(joinColumns)) + QLatin1Char(')');
        return std::nullopt;
    }

    QHash<qint64, QString> types;
    for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT Z_PK, ZIDENTIFIER FROM ZACCOUNTTYPE"))) {
        const qint64 key = row.integer(QStringLiteral("Z_PK"));
        const auto identifier = row.values.constFind(QStringLiteral("ZIDENTIFIER"));
        // Only text identifiers are kept. For a repeated key the last row decides, so one without
        // text also removes what an earlier row stored.
        if (identifier != row.values.constEnd() && std::holds_alternative<QString>(*identifier))
            types.insert(key, std::get<QString>(*identifier));
        else
            types.remove(key);
    }
    QHash<qint64, Account> accounts;
    for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT Z_PK, ZACCOUNTTYPE, ZPARENTACCOUNT FROM ZACCOUNT")))
        accounts.insert(row.integer(QStringLiteral("Z_PK")),
                        Account{row.integer(QStringLiteral("ZACCOUNTTYPE")), row.integer(QStringLiteral("ZPARENTACCOUNT"))});

    // The names come from the database itself, so they go into the statement quoted.
    const QString links = QStringLiteral("SELECT j.%1 AS a, d.%2 AS d FROM %3 j JOIN ZDATACLASS d ON d.Z_PK = j.%4")
                              .arg(ForeignDB::quote(accountColumn), ForeignDB::quote(nameColumn),
                                   ForeignDB::quote(joinTable), ForeignDB::quote(classColumn));
    const QList<ForeignDB::Row> linkRows = db->rows(links);
    QHash<Provider, QSet<Source>> feeds;
    // Holds sets of top-level accounts, so an account linked through several children counts once.
    // If children 7 and 8 of a google account 3 bring mail and calendar, feeds has both sources
    // for google, but its count is 1.
    QHash<Provider, QSet<qint64>> roots;
    QSet<QString> classNames;
    QSet<QString> typeNames;
    for (const ForeignDB::Row &row : linkRows) {
        const auto value = row.values.constFind(QStringLiteral("d"));
        const std::optional<QString> name =
            dataclassName(value == row.values.constEnd() ? std::nullopt : std::optional<ForeignDB::Value>(*value));
        // Names and types are collected before the checks that skip a link, so the message at the
        // end can show what was seen even when nothing matched.
        if (name)
            classNames.insert(*name);
        // The type is taken from the topmost account, not from the linked one: a child of an IMAP
        // type below a Google account then counts as google instead of other.
        const qint64 root = rootOf(row.integer(QStringLiteral("a")), accounts);
        const auto account = accounts.constFind(root);
        // An unknown account and an unknown type both end up as types.constEnd(), so the one
        // comparison below covers both.
        const auto type = account == accounts.constEnd() ? types.constEnd() : types.constFind(account->type);
        if (type != types.constEnd())
            typeNames.insert(*type);
        if (!name)
            continue;
        const auto source = dataclass().constFind(name->toLower());
        if (source == dataclass().constEnd() || type == types.constEnd())
            continue;
        const std::optional<Provider> found = provider(*type);
        if (!found)
            continue;
        feeds[*found].insert(*source);
        roots[*found].insert(root);
    }
    if (!feeds.isEmpty()) {
        LinkedAccounts result{.read = LinkedAccounts::Read::system, .feeds = feeds};
        // feeds and roots are filled together, so each provider in feeds also gets a count.
        for (auto it = roots.constBegin(); it != roots.constEnd(); ++it)
            result.count.insert(it.key(), int(it.value().size()));
        return result;
    }
    QStringList classes = listOf(classNames);
    // Sorted before the cut to twelve, so the same classes are shown each time.
    std::sort(classes.begin(), classes.end());
    miss = QStringLiteral("empty: ") + QString::number(linkRows.size()) + QStringLiteral(" links, ")
           + QString::number(accounts.size()) + QStringLiteral(" accounts, classes ") + classes.mid(0, 12).join(QLatin1Char(','))
           + QStringLiteral(", types ") + sortedJoin(listOf(typeNames));
    return std::nullopt;
}

// Infers the feeds from the stores that may already be read, checking their authorization before
// asking for content. A null store skips calendars and reminders, but contacts are still tried.
// The result is marked as read from the apps once any of these is readable, even if no provider
// turns up. It carries no account counts.
LinkedAccounts AccountScan::fromApps(EventStore *store)
{
    LinkedAccounts result;
    if (store) {
        const bool events = store->authorizationStatus(EventStore::EntityType::event) == EventStore::AuthorizationStatus::fullAccess;
        const bool reminders =
            store->authorizationStatus(EventStore::EntityType::reminder) == EventStore::AuthorizationStatus::fullAccess;
        if (events || reminders) {
            const QList<EventStore::Calendar> calendars =
                events ? store->calendars(EventStore::EntityType::event) : QList<EventStore::Calendar>();
            const QList<EventStore::Calendar> lists =
                reminders ? store->calendars(EventStore::EntityType::reminder) : QList<EventStore::Calendar>();
            // A source counts only when at least one calendar or list belongs to it, so an account
            // set up without any adds no feed.
            auto holds = [](const QList<EventStore::Calendar> &all, const QString &source) {
                return std::any_of(all.begin(), all.end(), [&source](const EventStore::Calendar &c) { return c.source == source; });
            };
            for (const EventStore::Source &source : store->sources()) {
                const std::optional<Provider> found = provider(source);
                if (!found)
                    continue;
                if (events && holds(calendars, source.identifier))
                    result.feeds[*found].insert(Source::calendar);
                if (reminders && holds(lists, source.identifier))
                    result.feeds[*found].insert(Source::reminders);
            }
            result.read = LinkedAccounts::Read::apps;
        }
    }
    ContactStore &contacts = ContactStore::current();
    if (contacts.authorizationStatus() == ContactStore::AuthorizationStatus::authorized) {
        QList<ContactStore::Container> containers;
        try {
            containers = contacts.containers();
        } catch (const std::exception &) {
            // A failed read counts as no containers, and the feeds found in the calendar store are
            // kept.
            containers.clear();
        }
        for (const ContactStore::Container &container : std::as_const(containers)) {
            if (const std::optional<Provider> found = provider(container))
                result.feeds[*found].insert(Source::contacts);
        }
        result.read = LinkedAccounts::Read::apps;
    }
    return result;
}

// Returns the system's answer alone or the apps' answer alone, never a mix of the two. Only the
// fallback result gets its miss set here, after fromApps has built it.
LinkedAccounts AccountScan::read(EventStore *store)
{
    QString miss;
    const std::optional<LinkedAccounts> system = fromSystem(miss);
    if (system && std::any_of(system->feeds.begin(), system->feeds.end(), [](const QSet<Source> &s) { return !s.isEmpty(); }))
        return *system;
    const QString reason = system ? QStringLiteral("empty") : miss;
    LinkedAccounts apps = fromApps(store);
    apps.miss = reason;
    return apps;
}
