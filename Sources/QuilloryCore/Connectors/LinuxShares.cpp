/*
 * Carries out four share actions by writing to the stores of Stickies, Safari and Freeform and to
 * a journal file. install() registers each action with a test of the items it accepts. The actions
 * use items.first() without checking the list, so the matching test has to pass before an action
 * runs. They report failure as false: a StoreError from the SQLite work is caught in the action,
 * whereas a direct caller of addBoard() has to catch it.
 */
#include "LinuxShares.h"

#include "Date.h"
#include "DiskAccess.h"
#include "FileWrite.h"
#include "FreeformBoards.h"
#include "FreeformStore.h"
#include "Model/JournalShare.h"
#include "NamedBoard.h"
#include "PlistValue.h"
#include "ShareServices.h"
#include "SqliteBind.h"
#include "StickiesConnector.h"
#include "StoreFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Makes the folder and every missing folder above it, private to the user as ours are.
bool makeFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    // The root folder is its own parent, so this comparison is what ends the recursion when
    // nothing above exists.
    if (parent != clean && !makeFolders(parent))
        return false;
    // Another process may make the folder between the check above and this call. EEXIST therefore
    // counts as success, but only if what is there is a folder and not a file.
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(clean).isDir());
}

bool isWebLink(const QVariant &item)
{
    // Compares the exact type, so a string that QVariant could convert to a QUrl is refused.
    if (item.metaType() != QMetaType::fromType<QUrl>())
        return false;
    const QUrl url = item.toUrl();
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// ---- Stickies ----

// The text as the body of a rich-text document as Stickies writes one: braces and backslashes
// escaped, line breaks as escaped line ends, everything beyond ASCII as \u words (without
// fallback characters, so a character outside the BMP is two words).
QByteArray rtf(const QString &text)
{
    QByteArray body;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        switch (unit) {
        case u'\\': body += "\\\\"; continue;
        case u'{': body += "\\{"; continue;
        case u'}': body += "\\}"; continue;
        case u'\t': body += "\\tab "; continue;
        // In a "\r\n" pair the "\r" writes nothing and the "\n" that follows writes the line end,
        // so the pair gives one break. A lone "\r" gives a break of its own.
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                continue;
            body += "\\\n";
            continue;
        case u'\n': body += "\\\n"; continue;
        default: break;
        }
        if (unit >= 0x20 && unit < 0x7F)
            body += char(unit);
        else if (unit >= 0x80)
            body += "\\u" + QByteArray::number(int(qint16(unit))) + ' ';
    }
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761\n"
                      "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n"
                      "{\\colortbl;\\red255\\green255\\blue255;}\n"
                      "{\\*\\expandedcolortbl;;}\n"
                      "\\pard\\tx560\\tx1120\\tx1680\\tx2240\\tx2800\\tx3360\\tx3920\\tx4480\\tx5040\\tx5600\\tx6160\\tx6720"
                      "\\pardirnatural\\partightenfactor0\n\n"
                      "\\f0\\fs24 \\cf0 \\uc0 ")
           + body + '}';
}

bool stickyAccepts(const QVariantList &items)
{
    // The type is tested before value() is called, and a board without text is refused here
    // already, before the action runs.
    return items.size() == 1 && items.first().metaType() == QMetaType::fromType<NamedBoard>()
           && items.first().value<NamedBoard>().text().has_value();
}

// The package is written under a hidden name and then moved into place, so the reader never
// lists a sticky without its text.
bool stickyFromBoard(const QVariantList &items)
{
    const std::optional<QString> text = items.first().value<NamedBoard>().text();
    const QString folder = StickiesConnector::folder();
    if (!text || !makeFolders(folder))
        return false;
    const QString name = newUUID();
    const QString partial = folder + QStringLiteral("/.") + name + QStringLiteral(".part");
    // A plain mkdir fails if the name is taken, so the package always starts out as a new, empty
    // folder.
    if (::mkdir(QFile::encodeName(partial).constData(), 0700) != 0)
        return false;
    // The && keeps the order: the move happens only once the text is written. A true answer from
    // replace() means failure, hence the negation.
    const bool made = !FileWrite::replace(partial + QStringLiteral("/TXT.rtf"), rtf(*text))
                      && FileWrite::moveNoReplace(partial, folder + QLatin1Char('/') + name + QStringLiteral(".rtfd"));
    // After a failed write or move, the hidden folder is removed so that it does not pile up in
    // the Stickies folder.
    if (!made)
        QDir(partial).removeRecursively();
    return made;
}

// ---- Safari's Reading List ----

// Only one Reading List change at a time: each one reads the whole file and writes it back.
std::mutex bookmarksLock;

bool addToReadingList(const QVariantList &items)
{
    // Held until the return, so that reading, changing and replacing the file are one step among
    // this process's threads. Without it, two shares at once could both start from the same list,
    // and the later write would drop the other's link.
    std::lock_guard guard(bookmarksLock);
    const QString path = DiskAccess::lib(QStringLiteral("Safari/Bookmarks.plist"));
    QVariantMap root;
    // Only a missing file starts a new tree. One that exists but does not read as a dictionary
    // ends the call, as going on would replace the user's bookmarks with a nearly empty file.
    if (QFileInfo::exists(path)) {
        const std::optional<QVariant> stored = PlistValue::readFile(path);
        if (!stored || stored->metaType() != QMetaType::fromType<QVariantMap>())
            return false;
        root = stored->toMap();
    } else {
        root = {{QStringLiteral("Title"), QString()},
                {QStringLiteral("WebBookmarkFileVersion"), qint64(1)},
                {QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeList")},
                {QStringLiteral("WebBookmarkUUID"), newUUID()},
                {QStringLiteral("Children"), QVariantList()}};
    }
    // A missing Children key counts as an empty list; a value of another type is not touched and
    // ends the call.
    const QVariant children = root.value(QStringLiteral("Children"), QVariantList());
    if (children.metaType() != QMetaType::fromType<QVariantList>())
        return false;
    QVariantList top = children.toList();

    qsizetype at = -1;
    for (qsizetype i = 0; i < top.size(); ++i) {
        // An entry that is not a dictionary gives an empty map here, so it has no title and is
        // passed over. The first match wins.
        if (top.at(i).toMap().value(QStringLiteral("Title")).toString() == QLatin1String("com.apple.ReadingList")) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        top.append(QVariantMap{{QStringLiteral("Title"), QStringLiteral("com.apple.ReadingList")},
                               {QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeList")},
                               {QStringLiteral("WebBookmarkUUID"), newUUID()},
                               {QStringLiteral("Children"), QVariantList()}});
        // The new folder went to the end of the list, so its index is the last one, and the code
        // below treats both cases alike.
        at = top.size() - 1;
    }
    QVariantMap list = top.at(at).toMap();
    const QVariant entries = list.value(QStringLiteral("Children"), QVariantList());
    if (entries.metaType() != QMetaType::fromType<QVariantList>())
        return false;
    QVariantList reading = entries.toList();
    reading.append(QVariantMap{
        {QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeLeaf")},
        {QStringLiteral("WebBookmarkUUID"), newUUID()},
        {QStringLiteral("URLString"), items.first().toUrl().toString(QUrl::FullyEncoded)},
        {QStringLiteral("URIDictionary"), QVariantMap()},
        {QStringLiteral("ReadingList"), QVariantMap{{QStringLiteral("DateAdded"), Date::now().toDateTime()}}},
    });
    // The maps and lists above are copies, so the change has to be put back from the inside out:
    // entries into the folder, the folder into the top list, the list into the root. Other keys
    // and entries are carried along as they were read.
    list.insert(QStringLiteral("Children"), reading);
    top[at] = list;
    root.insert(QStringLiteral("Children"), top);

    QByteArray bytes;
    // The bytes are made in full before the disk is touched, so a tree that cannot be encoded
    // leaves the old file as it was.
    try {
        bytes = PlistValue::binary(root);
    } catch (const std::invalid_argument &) {
        return false;
    }
    return makeFolders(QFileInfo(path).absolutePath()) && !FileWrite::replace(path, bytes);
}

// ---- Freeform ----

struct CloseDatabase {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct Finalize {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

[[noreturn]] void failIn(sqlite3 *db)
{
    // The message belongs to the connection, so it is copied into the exception before unwinding
    // closes the handle.
    throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Runs a single statement that returns no rows: a step that yields a row is not SQLITE_DONE and
// throws like an error. Values are bound in the order of their ?1, ?2 places.
void execute(sqlite3 *db, const char *sql, const QVariantList &values = {})
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        failIn(db);
    // Takes ownership at once, so the statement is finalized on the throwing path as well.
    const std::unique_ptr<sqlite3_stmt, Finalize> statement(raw);
    if (SqliteBind::bindAll(raw, values) != SQLITE_OK || sqlite3_step(raw) != SQLITE_DONE)
        failIn(db);
}

// Wider than isWebLink(): any valid address with a scheme will do, even one without a host, such
// as a mailto link.
bool linkAccepts(const QVariantList &items)
{
    if (items.size() != 1 || items.first().metaType() != QMetaType::fromType<QUrl>())
        return false;
    const QUrl url = items.first().toUrl();
    return url.isValid() && !url.scheme().isEmpty();
}

// A new board titled with the link, holding it. Freeform's store keeps titles where we do not
// read them, so the board is remembered by its link as the helper's boards are by theirs.
bool shareToFreeform(const QVariantList &items)
{
    try {
        const QString link = items.first().toUrl().toString(QUrl::FullyEncoded);
        // addBoard() has to return before remember() can run, so a board that could not be written
        // is never remembered.
        FreeformPack::remember(LinuxShares::addBoard(link, true), link);
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

// ---- Journal ----

bool journalAccepts(const QVariantList &items)
{
    // Trimming serves the test only: blank text is refused, but the entry keeps its outer spaces
    // and line breaks.
    return items.size() == 1 && items.first().metaType() == QMetaType::fromType<QString>()
           && !items.first().toString().trimmed().isEmpty();
}

bool addJournalEntry(const QVariantList &items)
{
    try {
        StoreFile store(LinuxShares::journalPath(),
                        {QStringLiteral("CREATE TABLE IF NOT EXISTS entries (id TEXT PRIMARY KEY, text TEXT NOT NULL, created REAL NOT NULL)")});
        // Each call makes a new identifier, so sharing the same text twice gives two entries.
        store.run(QStringLiteral("INSERT INTO entries VALUES(?, ?, ?)"), {newUUID(), items.first().toString(), Date::now().seconds});
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

} // namespace

QString LinuxShares::journalPath()
{
    return StoreFile::defaultPath(QStringLiteral("journal.sqlite"));
}

// Opens or creates the store, makes the tables if needed and writes the board, its metadata and
// the optional item in one transaction, so readers see all of them or none.
QString LinuxShares::addBoard(const QString &title, bool withItem)
{
    const QString path = FreeformPack::storePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeFolders(folder))
        throw StoreError(QStringLiteral("the folder %1 can't be made.").arg(folder));
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a connection even when opening fails. Owning it before the result is
    // checked closes it in both cases, and failIn() can still read its message.
    const std::unique_ptr<sqlite3, CloseDatabase> db(raw);
    if (opened != SQLITE_OK)
        failIn(raw);
    // Lets the statements below wait up to 5 seconds for another process's lock instead of failing
    // at once.
    sqlite3_busy_timeout(raw, 5000);
    // One UUID serves both forms: its 16 bytes go into the tables and its upper-case text is
    // returned. boardID() turns those bytes into the same text, so the answer matches the key in
    // FreeformPack::boards().
    const QUuid board = QUuid::createUuid();
    const QByteArray id = board.toRfc4122();
    // Existing tables stay as they are. If one lacks a column named in the inserts below, the
    // insert fails and the caller gets a StoreError.
    execute(raw, "CREATE TABLE IF NOT EXISTS boards (board_identifier BLOB PRIMARY KEY, title TEXT, last_activity_time REAL, "
                 "tombstoned INTEGER DEFAULT 0)");
    execute(raw, "CREATE TABLE IF NOT EXISTS boards_metadata (board_identifier BLOB PRIMARY KEY, is_favorite INTEGER DEFAULT 0)");
    execute(raw, "CREATE TABLE IF NOT EXISTS board_items (item_identifier BLOB PRIMARY KEY, board_identifier BLOB, "
                 "tombstoned INTEGER DEFAULT 0)");
    // Takes the write lock at the start, so waiting for another writer happens here and not
    // halfway through the inserts.
    execute(raw, "BEGIN IMMEDIATE");
    try {
        execute(raw, "INSERT INTO boards (board_identifier, title, last_activity_time, tombstoned) VALUES (?1, ?2, ?3, 0)",
                {id, title, Date::now().seconds});
        execute(raw, "INSERT INTO boards_metadata (board_identifier, is_favorite) VALUES (?1, 0)", {id});
        if (withItem) {
            execute(raw, "INSERT INTO board_items (item_identifier, board_identifier, tombstoned) VALUES (?1, ?2, 0)",
                    {QUuid::createUuid().toRfc4122(), id});
        }
        // Inside the try, so a commit that fails is rolled back like a failed insert.
        execute(raw, "COMMIT");
    } catch (const StoreError &) {
        // Calls SQLite directly because execute() would throw if the rollback failed too, and that
        // would hide the first reason. The throw below passes the original error on.
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return board.toString(QUuid::WithoutBraces).toUpper();
}

void LinuxShares::install()
{
    static std::once_flag once;
    // The flag is shared by all callers, so two threads that call at once still register the
    // services a single time.
    std::call_once(once, [] {
        SystemShareServices::provide(makeSticky, {stickyAccepts, stickyFromBoard});
        SystemShareServices::provide(readingList, {[](const QVariantList &items) { return items.size() == 1 && isWebLink(items.first()); },
                                                   addToReadingList});
        SystemShareServices::provide(FreeformPack::shareService, {linkAccepts, shareToFreeform});
        SystemShareServices::provide(QString(JournalShare::service), {journalAccepts, addJournalEntry});
    });
}
