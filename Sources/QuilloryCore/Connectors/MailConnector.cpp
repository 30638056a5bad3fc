/*
 * Reads recent inbox messages from Mail's index database and turns them into items with their
 * attachments. fetch() hands read() to Background; read() opens the index that path() picks,
 * queries the messages and lets files() match attachment names with files on disk. That match goes
 * from the mailbox address to its folder with mailbox(), on to the message store with store(), and
 * down a path of digits from thousands(). probeFiles() counts how far this lookup gets, and
 * whyEmpty() puts the reason for an empty result into words.
 */
#include "MailConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ReadError.h"
#include "StoreTime.h"

#include "Model/Handles.h"
#include "Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

// A query that includes this test has to call the mailboxes table mb. The three patterns accept an
// address that ends in the inbox, one below it, and one that ends in "inbox.mbox".
const QString inboxTest = QStringLiteral(
    "(LOWER(mb.url) LIKE '%/inbox' OR LOWER(mb.url) LIKE '%/inbox/%' OR LOWER(mb.url) LIKE '%/inbox.mbox')");

QString mailFolder()
{
    return DiskAccess::lib(QStringLiteral("Mail"));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The host of a mailbox address exactly as written: URL parsers fold its case, and Mail names
// the account folders with upper-case UUIDs.
QString hostAsWritten(const QString &box)
{
    const qsizetype scheme = box.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return QString();
    const qsizetype from = scheme + 3;
    qsizetype to = box.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = box.indexOf(stop, from);
        if (at >= 0)
            to = std::min(to, at);
    }
    QString authority = box.mid(from, to - from);
    // Without an "@" the search gives -1, so the cut starts at 0 and keeps everything.
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // A host in brackets has colons of its own, which would be mistaken for the start of a port,
    // so it is left whole.
    if (!authority.startsWith(QLatin1Char('['))) {
        const qsizetype port = authority.lastIndexOf(QLatin1Char(':'));
        if (port >= 0)
            authority.truncate(port);
    }
    return authority;
}

bool isDotPart(const QString &part)
{
    return part == QLatin1String(".") || part == QLatin1String("..");
}

// The statement has to name its result n. No rows count as 0.
qint64 count(const ForeignDB &db, const QString &statement, const QVariantList &arguments = {})
{
    const QList<ForeignDB::Row> rows = db.rows(statement, arguments);
    return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("n"));
}

QString versionFolder(const QString &indexPath)
{
    // Goes from "Mail/V10/MailData/Envelope Index" to "Mail/V10", the folder that holds the
    // accounts and that files() takes as its base.
    QString base = indexPath.left(indexPath.lastIndexOf(QLatin1Char('/')));
    base.remove(QStringLiteral("/MailData"));
    return base;
}

} // namespace

QString MailConnector::path() const
{
    QList<std::pair<qint64, QString>> versions;
    for (const QString &name : entries(mailFolder())) {
        // A name with no plain number after the V counts as 0, so a numbered version folder above
        // 0 is preferred to it.
        if (name.startsWith(QLatin1Char('V')))
            versions.append({decimal(name.mid(1)).value_or(0), name});
    }
    // Sorts by number, since as text "V9" would come after "V10" and the older folder would be
    // picked.
    std::stable_sort(versions.begin(), versions.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // With no version folder at all, the path still has the usual form, and opening it is what
    // fails.
    const QString version = versions.isEmpty() ? QStringLiteral("V10") : versions.last().second;
    return mailFolder() + QLatin1Char('/') + version + QStringLiteral("/MailData/Envelope Index");
}

QCoro::Task<QList<Item>> MailConnector::fetch() const
{
    // The work holds its own copy of the connector, so it does not depend on this object living
    // until the task is done.
    const MailConnector self(*this);
    const Date now = Date::now();
    auto work = [self, now] { return self.read(now); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> MailConnector::read(Date now) const
{
    const QString index = path();
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(index);
    // An index that does not open is an error to the caller, unlike a store with other columns
    // below, which gives an empty list.
    if (!db)
        throw ReadError::noAccess();
    const QSet<QString> columns = db->columns(QStringLiteral("messages"));
    if (!columns.contains(QStringLiteral("date_received")) || !columns.contains(QStringLiteral("mailbox")))
        return {};
    // Both the column and the table are needed. If one is missing, the query leaves the summary
    // out, as naming it would make the whole statement fail.
    const bool summaries = columns.contains(QStringLiteral("summary")) && db->hasTable(QStringLiteral("summaries"));
    const double since = now.adding(-recent).since1970();
    // The .arg() applies to the last literal only, so the percent signs of inboxTest are not taken
    // for places to fill. The newest messages come first, which makes the limit drop the oldest.
    const QString statement =
        QStringLiteral("SELECT m.ROWID AS id, s.subject AS subject, a.address AS address, a.comment AS sender,\n"
                       "       m.date_received AS date, m.read AS read, m.flagged AS flagged, mb.url AS box\n"
                       "       ") +
        (summaries ? QStringLiteral(", su.summary AS summary") : QString()) +
        QStringLiteral("\nFROM messages m LEFT JOIN subjects s ON s.ROWID=m.subject LEFT JOIN addresses a ON a.ROWID=m.sender\n"
                       "     LEFT JOIN mailboxes mb ON mb.ROWID=m.mailbox ") +
        (summaries ? QStringLiteral("LEFT JOIN summaries su ON su.ROWID=m.summary") : QString()) +
        QStringLiteral("\nWHERE m.deleted=0 AND m.date_received > ? AND ") + inboxTest +
        QStringLiteral("\nORDER BY m.date_received DESC LIMIT %1").arg(most);
    const QList<ForeignDB::Row> rows = db->rows(statement, {since});

    QList<qint64> ids;
    QHash<qint64, QString> boxes;
    for (const ForeignDB::Row &row : rows) {
        const qint64 id = row.integer(QStringLiteral("id"));
        ids.append(id);
        if (!boxes.contains(id))
            boxes.insert(id, row.str(QStringLiteral("box")));
    }
    const QHash<qint64, QList<Attached>> attached = files(*db, ids, boxes, versionFolder(index));
    QList<Item> items;
    items.reserve(rows.size());
    for (const ForeignDB::Row &row : rows)
        items.append(item(row, attached));
    return items;
}

Item MailConnector::item(const ForeignDB::Row &row, const QHash<qint64, QList<Attached>> &files)
{
    const qint64 id = row.integer(QStringLiteral("id"));
    const QString subject = row.str(QStringLiteral("subject"));
    const QString sender = row.str(QStringLiteral("sender"));
    const QString address = row.str(QStringLiteral("address"));
    QStringList handles;
    // The handle depends on what Handles::email() accepts, while the mailto link below is made for
    // every address that is not empty.
    if (const std::optional<QString> email = Handles::email(address))
        handles.append(*email);
    // Empty fields fall back: the title to a fixed text, the snippet from the sender's name to the
    // address. A message that files() has no entry for gets an empty list.
    return Item{
        .id = QStringLiteral("mail:") + QString::number(id),
        .source = Source::mail,
        .title = subject.isEmpty() ? QStringLiteral("No subject") : subject,
        .snippet = sender.isEmpty() ? address : sender,
        .container = QStringLiteral("Inbox"),
        .handles = handles,
        .url = address.isEmpty() ? std::nullopt : std::optional<QString>(mailto(address)),
        .modified = StoreTime::since1970(row.num(QStringLiteral("date"))),
        .body = Text::prefix(row.str(QStringLiteral("summary")), summaryLength),
        .kind = row.integer(QStringLiteral("flagged")) == 1 ? QStringLiteral("flagged") : QStringLiteral("mail"),
        .unread = row.integer(QStringLiteral("read")) == 0,
        .files = files.value(id),
    };
}

std::optional<QString> MailConnector::mailbox(const QString &box, const QString &base)
{
    const QUrl url(box);
    if (!url.isValid())
        return std::nullopt;
    // QUrl serves for validity and the path, but the folder name comes from the raw text, because
    // url.host() would be in lower case.
    const QString host = hostAsWritten(box);
    if (host.isEmpty() || url.host().isEmpty() || isDotPart(host))
        return std::nullopt;
    QStringList parts;
    // The path is decoded before it is split, so dots and slashes written as percent codes meet
    // the same test as plain ones.
    for (const QString &part : url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The address comes from another app's store: it names folders, never walks out of them.
        if (isDotPart(part))
            return std::nullopt;
        parts.append(part + QStringLiteral(".mbox"));
    }
    if (parts.isEmpty())
        return std::nullopt;
    // A folder that does not exist is still returned, so callers that need it on disk have to ask
    // separately, as probeFiles() does.
    const QString folder = base + QLatin1Char('/') + host + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // Built from plain names it cannot lead out as written; a link on the way still could.
    if (DiskAccess::exists(folder) && !DiskAccess::inside(folder, base))
        return std::nullopt;
    return folder;
}

std::optional<QString> MailConnector::store(const QString &box, const QString &base)
{
    const std::optional<QString> folder = mailbox(box, base);
    if (!folder)
        return std::nullopt;
    for (const QString &name : entries(*folder)) {
        // The message store is the first entry named like a UUID without braces, 36 characters
        // long. A name that does not parse gives a null UUID and is passed over. If inside()
        // refuses the first match, the answer is none and no later entry is tried.
        if (name.size() == 36 && !QUuid::fromString(name).isNull())
            return DiskAccess::inside(*folder + QLatin1Char('/') + name, base);
    }
    return std::nullopt;
}

// Gives the digits of id / 1000 in reverse, one folder each: 123456 gives 123 and so "/3/2/1".
// Below 1000 there are no such folders, and without the early return the result would be "/0".
QString MailConnector::thousands(qint64 id)
{
    if (id < 1000)
        return QString();
    const QString digits = QString::number(id / 1000);
    QString path;
    for (auto digit = digits.crbegin(); digit != digits.crend(); ++digit)
        path += QLatin1Char('/') + *digit;
    return path;
}

// Collects the attachment names per message from the database, then looks for each name below the
// message's folder on disk. Messages without a named attachment get no entry in the result.
QHash<qint64, QList<Attached>> MailConnector::files(const ForeignDB &db, const QList<qint64> &ids,
                                                    const QHash<qint64, QString> &boxes, const QString &base)
{
    QHash<qint64, QList<Attached>> result;
    if (ids.isEmpty() || !db.hasTable(QStringLiteral("attachments")) ||
        !db.columns(QStringLiteral("attachments")).contains(QStringLiteral("message")))
        return result;
    // The ids are integers, so they can be written into the statement as they are, without
    // quoting.
    QStringList written;
    for (const qint64 id : ids)
        written.append(QString::number(id));
    QHash<qint64, QStringList> names;
    QList<qint64> order;
    for (const ForeignDB::Row &row :
         db.rows(QStringLiteral("SELECT message AS m, name AS n FROM attachments WHERE message IN (") +
                 written.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY ROWID"))) {
        const QString name = row.str(QStringLiteral("n"));
        if (name.isEmpty())
            continue;
        const qint64 message = row.integer(QStringLiteral("m"));
        // Lists each message once, in the order its first name turned up.
        if (!names.contains(message))
            order.append(message);
        names[message].append(name);
    }

    // Remembers the store per mailbox address, including a failed search, so messages of one
    // mailbox do not list its folder again.
    QHash<QString, std::optional<QString>> stores;
    for (const qint64 message : order) {
        QHash<QString, QString> onDisk;
        const auto box = boxes.constFind(message);
        if (box != boxes.constEnd()) {
            if (!stores.contains(*box))
                stores.insert(*box, store(*box, base));
            if (const std::optional<QString> folder = stores.value(*box)) {
                // For message 123456 this is "Data/3/2/1/Attachments/123456" in the store, with
                // one folder per part and the files inside those.
                const QString attachments = *folder + QStringLiteral("/Data") + thousands(message) +
                                            QStringLiteral("/Attachments/") + QString::number(message);
                for (const QString &part : entries(attachments)) {
                    const QString partFolder = attachments + QLatin1Char('/') + part;
                    for (const QString &file : entries(partFolder)) {
                        // If several parts hold a file of the same name, the first one found is
                        // kept.
                        if (!onDisk.contains(file))
                            onDisk.insert(file, partFolder + QLatin1Char('/') + file);
                    }
                }
            }
        }
        QList<Attached> list;
        // Names past Attached::most are left out. A name with no matching file stays in the list
        // without a path, so the item still shows that it was attached.
        for (const QString &name : names.value(message).mid(0, Attached::most)) {
            std::optional<QString> path;
            const auto found = onDisk.constFind(name);
            if (found != onDisk.constEnd()) {
                // Only a regular file inside Mail's folder, by its real path.
                path = DiskAccess::inside(*found, base);
                if (path && !QFileInfo(*path).isFile())
                    path.reset();
            }
            list.append(Attached(name, path, QString()));
        }
        result.insert(message, list);
    }
    return result;
}

// Reads an optional sign and ASCII digits over the whole text; an empty text, a lone sign, another
// character or an overflow gives none.
std::optional<qint64> MailConnector::decimal(const QString &text)
{
    qsizetype at = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        // Negative numbers are built downwards, "-12" as 0, -1, -12. That way the lowest qint64
        // can be read, although its positive counterpart would not fit.
        if (__builtin_mul_overflow(value, 10, &value) ||
            (negative ? __builtin_sub_overflow(value, digit, &value) : __builtin_add_overflow(value, digit, &value)))
            return std::nullopt;
    }
    return value;
}

QString MailConnector::mailto(const QString &address)
{
    // Keeps "@" and "+" readable; a space, for example, becomes %20.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
}

QString MailConnector::probeFiles() const
{
    const QString index = path();
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(index);
    if (!db)
        return QStringLiteral("no access");
    if (!db->hasTable(QStringLiteral("attachments")))
        return QStringLiteral("no attachments table");
    // Looks at up to 200 of the newest messages with attachments in all mailboxes, not just the
    // inbox, so its numbers need not match what read() returns.
    const QList<ForeignDB::Row> rows = db->rows(
        QStringLiteral("SELECT m.ROWID AS id, mb.url AS box FROM messages m LEFT JOIN mailboxes mb ON mb.ROWID=m.mailbox\n"
                       "WHERE m.deleted=0 AND m.ROWID IN (SELECT message FROM attachments) ORDER BY m.date_received DESC LIMIT 200"));
    const QString base = versionFolder(index);
    QList<qint64> ids;
    QHash<qint64, QString> boxes;
    qint64 mailboxFound = 0;
    qint64 storeFound = 0;
    for (const ForeignDB::Row &row : rows) {
        const qint64 id = row.integer(QStringLiteral("id"));
        const QString box = row.str(QStringLiteral("box"));
        ids.append(id);
        if (!boxes.contains(id))
            boxes.insert(id, box);
        // Counts messages, not mailboxes: ten messages in one mailbox that is found add ten.
        const std::optional<QString> folder = mailbox(box, base);
        if (folder && DiskAccess::exists(*folder))
            ++mailboxFound;
        if (folder && store(box, base))
            ++storeFound;
    }
    qint64 files = 0;
    qint64 onDisk = 0;
    // The class name is needed because the local counter files hides the method.
    for (const QList<Attached> &list : MailConnector::files(*db, ids, boxes, base)) {
        for (const Attached &file : list) {
            ++files;
            if (file.path && DiskAccess::exists(*file.path))
                ++onDisk;
        }
    }
    return QStringLiteral("messages=%1 files=%2 mailboxFound=%3 storeFound=%4 onDisk=%5")
        .arg(rows.size())
        .arg(files)
        .arg(mailboxFound)
        .arg(storeFound)
        .arg(onDisk);
}

QString MailConnector::whyEmpty() const
{
    return whyEmpty(Date::now());
}

// Goes from the widest cause to the narrowest and returns the first that holds: no access, no
// mailboxes, no messages, no known inbox, then nothing recent. A later text relies on the earlier
// checks having passed.
QString MailConnector::whyEmpty(Date now) const
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(path());
    if (!db)
        return QStringLiteral("Mail's mail can't be read. Full Disk Access is off for Quillory.");
    const qint64 boxes = count(*db, QStringLiteral("SELECT COUNT(*) AS n FROM mailboxes"));
    if (boxes == 0)
        return QStringLiteral("Mail has no accounts on this Mac. Add one in Mail or in System Settings, Internet Accounts.");
    const qint64 messages = count(*db, QStringLiteral("SELECT COUNT(*) AS n FROM messages WHERE deleted=0"));
    if (messages == 0)
        return QStringLiteral("Mail has %1 mailboxes but no messages downloaded yet.").arg(boxes);
    const qint64 inboxes = count(*db, QStringLiteral("SELECT COUNT(*) AS n FROM mailboxes mb WHERE ") + inboxTest);
    // Uses the same cut-off as read() but counts all mailboxes.
    const qint64 recentCount = count(*db, QStringLiteral("SELECT COUNT(*) AS n FROM messages WHERE deleted=0 AND date_received > ?"),
                                     {now.adding(-recent).since1970()});
    if (inboxes == 0)
        return QStringLiteral("Mail has %1 messages but no inbox Quillory recognises (%2 mailboxes).").arg(messages).arg(boxes);
    // Meant for when read() found nothing, so recent messages must lie outside the inbox. The
    // texts say 30 days while the cut-off comes from recent; a change to one needs a change to the
    // other.
    if (recentCount > 0)
        return QStringLiteral("No inbox mail in the last 30 days (%1 in other mailboxes).").arg(recentCount);
    return QStringLiteral("No mail arrived in the last 30 days (%1 older messages).").arg(messages);
}
