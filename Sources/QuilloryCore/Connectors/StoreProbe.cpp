/*
 * Surveys other apps' stores and reports what it finds as indented text lines under "==" headings.
 * A shared folder walk feeds both the container survey and the search for tool databases, with a
 * callback that collects entries and limits the depth. Databases are opened through ForeignDB, and
 * small helpers take typed values out of its rows, so an absent or differently typed value becomes
 * a placeholder or is left out. The sections do not depend on each other, and a failure in one
 * leaves the rest of the report intact.
 */
#include "StoreProbe.h"

#include "DiskAccess.h"
#include "ForeignDB.h"
#include "FreeformStore.h"
#include "PlistValue.h"
#include "Text.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

namespace {

// The folder's entry names in sorted order; none when it cannot be listed.
std::optional<QStringList> listFolder(const QString &folder)
{
    if (!DiskAccess::canRead(folder))
        return std::nullopt;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
    // The file system promises no order, so sorting keeps the report the same from run to run.
    names.sort();
    return names;
}

// lstat looks at the link itself, so a link to a folder answers false. That keeps the walk from
// leaving the tree or going round in a loop.
bool isRealFolder(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Calls visit for each entry below folder, parents before their children, with its path relative
// to folder and its depth (1 for folder's own children); visit answers whether to go into the
// entry. Links to folders are not followed. False when folder itself cannot be listed.
bool walk(const QString &folder, const std::function<bool(const QString &, int)> &visit, const QString &prefix = QString(), int depth = 1)
{
    // The prefix is empty only in the outermost call; deeper calls keep the same folder and extend
    // the prefix.
    const std::optional<QStringList> names = listFolder(prefix.isEmpty() ? folder : folder + QLatin1Char('/') + prefix);
    if (!names)
        return false;
    for (const QString &name : *names) {
        const QString rel = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        // The visitor runs before the folder test, so it sees files as well as folders. The result
        // of the inner walk is dropped: a subfolder that cannot be listed adds nothing and does
        // not fail the whole walk.
        if (visit(rel, depth) && isRealFolder(folder + QLatin1Char('/') + rel))
            walk(folder, visit, rel, depth + 1);
    }
    return true;
}

// Takes the value only if the row holds it as an integer; nothing is converted, so a real number,
// text or an absent column gives none.
std::optional<qint64> integerOf(const ForeignDB::Row &row, const QString &key)
{
    const auto found = row.values.constFind(key);
    if (found == row.values.constEnd() || !std::holds_alternative<qint64>(*found))
        return std::nullopt;
    return std::get<qint64>(*found);
}

std::optional<QString> textOf(const ForeignDB::Row &row, const QString &key)
{
    const auto found = row.values.constFind(key);
    if (found == row.values.constEnd() || !std::holds_alternative<QString>(*found))
        return std::nullopt;
    return std::get<QString>(*found);
}

// Prints -1 for an absent value, which keeps "could not be read" apart from a true count of 0.
QString number(const std::optional<qint64> &value)
{
    return QString::number(value.value_or(-1));
}

QStringList tableNames(const ForeignDB &db, const QString &sql)
{
    QStringList names;
    for (const ForeignDB::Row &row : db.rows(sql)) {
        if (const std::optional<QString> name = textOf(row, QStringLiteral("name")))
            names.append(*name);
    }
    return names;
}

QString tableInfo(const QString &table)
{
    return QStringLiteral("PRAGMA table_info(") + ForeignDB::quote(table) + QLatin1Char(')');
}

// Gives the first 8 bytes in hex, ready to append to a file's line; a SQLite database would show
// 53514c6974652066. A file that cannot be opened adds nothing to the line.
QString magic(const QString &path)
{
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path);
    if (!file)
        return QString();
    return QStringLiteral("  magic ") + QString::fromLatin1(file->read(8).toHex());
}

std::optional<QVariant> plistFile(const QString &path)
{
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path);
    if (!file)
        return std::nullopt;
    return PlistValue::parse(file->readAll());
}

// Adds one line per table below the file's own line. A database that cannot be opened adds none,
// so only the file line remains in the report.
void describeDatabase(const QString &path, QStringList &lines)
{
    const auto db = ForeignDB::open(path);
    if (!db)
        return;
    for (const QString &table : tableNames(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))) {
        const QList<ForeignDB::Row> counted = db->rows(QStringLiteral("SELECT count(*) AS n FROM ") + ForeignDB::quote(table));
        // A count query that returns no row, for instance because it failed, is shown as -1 rows.
        const std::optional<qint64> count = counted.isEmpty() ? std::nullopt : integerOf(counted.first(), QStringLiteral("n"));
        QString line = QStringLiteral("      table ") + table + QStringLiteral(": ") + number(count) + QStringLiteral(" rows");
        // Columns are listed only for tables that have rows and a promising name, which keeps the
        // report short.
        if (count.value_or(-1) > 0 && StoreProbe::interesting().match(table).hasMatch())
            line += QStringLiteral("  cols ") + tableNames(*db, tableInfo(table)).join(QLatin1Char(','));
        lines.append(line);
    }
}

// Reports one folder in two passes: the walk gathers the files with their sizes, then the largest
// are described one by one. A folder that does not exist and one that cannot be listed get
// different lines.
void survey(const StoreProbe::Root &root, const QString &subPath, QStringList &lines)
{
    // The Journal root gets more detail: its caches and logs are kept, locked subfolders are named
    // and property list keys are shown.
    const bool journal = root.label == QStringLiteral("Journal");
    const QString path = DiskAccess::lib(subPath);
    if (!DiskAccess::exists(path)) {
        lines.append(QStringLiteral("  ") + subPath + QStringLiteral(": not there"));
        return;
    }
    struct Noted {
        QString rel;
        qint64 size;
    };
    QList<Noted> files;
    const auto visit = [&](const QString &rel, int depth) {
        // Entries at depth 8 are turned away before they are recorded, so the deepest file listed
        // has seven path components.
        if (depth >= 8)
            return false;
        // Answering true still lets the walk go below such a folder, but each path there contains
        // the same text and is dropped in turn.
        if (!journal && (rel.startsWith(QStringLiteral("Caches/")) || rel.startsWith(QStringLiteral("Logs")) ||
                         rel.contains(QStringLiteral("/Caches/")) || rel.contains(QStringLiteral(".noindex"))))
            return true;
        const QString full = path + QLatin1Char('/') + rel;
        struct stat info {};
        // stat follows links, so a linked file is listed with its target's size, while a broken
        // link fails here and is skipped.
        if (::stat(QFile::encodeName(full).constData(), &info) != 0)
            return true;
        // Folders are not counted as files. The walk ignores subfolders it cannot list, so the
        // extra listing here is what brings a locked one into the report.
        if (!S_ISDIR(info.st_mode))
            files.append(Noted{rel, qint64(info.st_size)});
        else if (journal && !listFolder(full))
            lines.append(QStringLiteral("    ") + rel + QStringLiteral("/  LOCKED folder"));
        return true;
    };
    if (!walk(path, visit)) {
        lines.append(QStringLiteral("  ") + subPath + QStringLiteral(": no access"));
        return;
    }
    // The count covers all the files gathered, though at most 40 are described below. Lines for
    // locked folders were added during the walk and so stand above this one.
    lines.append(QStringLiteral("  ") + subPath + QStringLiteral(": ") + QString::number(files.size()) + QStringLiteral(" files"));
    // Largest first; files of equal size keep the sorted order of the walk.
    std::stable_sort(files.begin(), files.end(), [](const Noted &a, const Noted &b) { return a.size > b.size; });
    for (const Noted &file : files.mid(0, 40)) {
        const QString full = path + QLatin1Char('/') + file.rel;
        QString line = QStringLiteral("    ") + file.rel + QStringLiteral("  ") + QString::number(file.size) + QStringLiteral(" B");
        // First bytes are read only for files of 1 to 4096 bytes; an empty file has none to show.
        if (file.size >= 1 && file.size <= 4096)
            line += magic(full);
        lines.append(line);
        if (journal && file.rel.endsWith(QStringLiteral(".plist"))) {
            const std::optional<QVariant> plist = plistFile(full);
            // Only a dictionary at the top level has keys to list; an array or an unparsable file
            // adds no line.
            if (plist && plist->typeId() == QMetaType::QVariantMap)
                lines.append(QStringLiteral("      keys ") + plist->toMap().keys().join(QLatin1Char(',')));
        }
        // The name must end this way, so companion files such as store.sqlite-wal are listed but
        // not opened as databases.
        if (file.rel.endsWith(QStringLiteral(".sqlite")) || file.rel.endsWith(QStringLiteral(".db")) || file.rel.endsWith(QStringLiteral(".store")))
            describeDatabase(full, lines);
    }
}

// Lists the tables of one tool database, then searches its text columns for values that mention
// Journal. Unlike describeDatabase it says so when the database cannot be opened, because here the
// file is the whole point of the entry.
void describeToolDatabase(const QString &path, QStringList &lines)
{
    const auto db = ForeignDB::open(path);
    if (!db) {
        lines.append(QStringLiteral("    can't open"));
        return;
    }
    const QStringList tables = tableNames(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    lines.append(QStringLiteral("    tables ") + tables.join(QLatin1Char(',')));
    for (const QString &table : tables) {
        for (const ForeignDB::Row &column : db->rows(tableInfo(table))) {
            const std::optional<QString> name = textOf(column, QStringLiteral("name"));
            // The declared type decides, in any letter case. A column declared as VARCHAR or
            // without a type is not searched.
            if (!name || !textOf(column, QStringLiteral("type")).value_or(QString()).toUpper().contains(QStringLiteral("TEXT")))
                continue;
            const QString quoted = ForeignDB::quote(*name);
            QStringList values;
            // SQLite's LIKE ignores the case of ASCII letters by default, so "Journal" matches as
            // well. At most 30 distinct values are taken per column, and each is cut to 160 before
            // printing.
            for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT DISTINCT ") + quoted + QStringLiteral(" AS v FROM ") +
                                                      ForeignDB::quote(table) + QStringLiteral(" WHERE ") + quoted +
                                                      QStringLiteral(" LIKE '%journal%' LIMIT 30"))) {
                if (const std::optional<QString> value = textOf(row, QStringLiteral("v")))
                    values.append(Text::prefix(*value, 160));
            }
            if (!values.isEmpty())
                lines.append(QStringLiteral("    ") + table + QLatin1Char('.') + *name + QStringLiteral(": ") + values.join(QStringLiteral(" | ")));
        }
    }
}

} // namespace

const QList<StoreProbe::Root> &StoreProbe::roots()
{
    // The label is more than a heading: survey compares it with "Journal" to turn on the extra
    // detail, so the two must change together.
    static const QList<Root> all{
        {QStringLiteral("Freeform"),
         {QStringLiteral("Containers/com.apple.freeform/Data/Library"), QStringLiteral("Group Containers/group.com.apple.freeform")}},
        {QStringLiteral("News"), {QStringLiteral("Containers/com.apple.news/Data/Library"), QStringLiteral("Group Containers/group.com.apple.news")}},
        {QStringLiteral("Journal"),
         {QStringLiteral("Containers/com.apple.journal/Data"), QStringLiteral("Containers/com.apple.journal.widgets/Data"),
          QStringLiteral("Containers/com.apple.journal.widgets.secure/Data"), QStringLiteral("Group Containers/group.com.apple.Journal")}},
    };
    return all;
}

const QRegularExpression &StoreProbe::interesting()
{
    // The pattern has no anchors, so a word counts anywhere in the name: ZBOARDITEMS matches
    // through "board".
    static const QRegularExpression expression(
        QStringLiteral("board|item|document|article|story|headline|reading|saved|history|entry|journal|moment|asset"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

QStringList StoreProbe::run()
{
    QStringList lines;
    for (const Root &root : roots()) {
        lines.append(QStringLiteral("== ") + root.label);
        for (const QString &subPath : root.subPaths)
            survey(root, subPath, lines);
    }
    // Each of these adds its own heading, also when it has no access, so the sections stay apart
    // in the joined list.
    lines += journalTools();
    lines += blobs();
    lines += boardShape();
    return lines;
}

QStringList StoreProbe::journalTools()
{
    QStringList lines{QStringLiteral("== Shortcuts tools")};
    for (const QString &folder : shortcutsFolders) {
        const QString path = DiskAccess::lib(folder);
        // A folder that is simply not there has nothing to report.
        if (!DiskAccess::exists(path))
            continue;
        QStringList found;
        const auto visit = [&](const QString &rel, int depth) {
            // Paths of up to three components are considered; anything at depth 4 is refused.
            if (depth >= 4)
                return false;
            // The word is looked for in the whole relative path and in any case, so
            // ToolKit/data.sqlite counts through its folder. The suffix must be in lower case.
            if (rel.toLower().contains(QStringLiteral("tool")) && rel.endsWith(QStringLiteral(".sqlite")))
                found.append(rel);
            return true;
        };
        // The walk fills the list of finds through the visitor, so the list is complete only after
        // this call.
        if (!walk(path, visit)) {
            lines.append(QStringLiteral("  ") + folder + QStringLiteral(": no access"));
            continue;
        }
        for (const QString &rel : found) {
            lines.append(QStringLiteral("  ") + folder + QLatin1Char('/') + rel);
            describeToolDatabase(path + QLatin1Char('/') + rel, lines);
        }
    }
    return lines;
}

// Samples up to three rows of each listed column that exists, showing storage type, length and
// leading bytes but not the full content.
QStringList StoreProbe::blobs()
{
    const auto db = ForeignDB::open(FreeformPack::storePath());
    if (!db)
        return {QStringLiteral("== blobs: no access")};
    static const QList<std::pair<QString, QStringList>> sampled{
        {QStringLiteral("boards"), {QStringLiteral("data"), QStringLiteral("capsule_data"), QStringLiteral("sync_data")}},
        {QStringLiteral("boards_metadata"), {QStringLiteral("crdt_data"), QStringLiteral("view_state_data")}},
        {QStringLiteral("board_items"), {QStringLiteral("common_data"), QStringLiteral("specific_data")}},
    };
    QStringList lines{QStringLiteral("== Freeform blobs")};
    for (const auto &[table, columns] : sampled) {
        // Only columns that exist: SQLite would read a missing quoted name as a text literal.
        const QSet<QString> present = db->columns(table);
        for (const QString &column : columns) {
            if (!present.contains(column))
                continue;
            const QString c = ForeignDB::quote(column);
            // substr counts from 1, so this takes the first 8 bytes of a blob. length gives bytes
            // for a blob but characters for text, which is why the type is printed beside it. A
            // null value has no length and shows as -1.
            const QString sql = QStringLiteral("SELECT length(%1) AS n, hex(substr(%1,1,8)) AS h, typeof(%1) AS k FROM %2 LIMIT 3")
                                    .arg(c, ForeignDB::quote(table));
            for (const ForeignDB::Row &row : db->rows(sql)) {
                lines.append(QStringLiteral("  ") + table + QLatin1Char('.') + column + QStringLiteral(": ") +
                             textOf(row, QStringLiteral("k")).value_or(QStringLiteral("?")) + QLatin1Char(' ') +
                             number(integerOf(row, QStringLiteral("n"))) + QStringLiteral(" B  magic ") +
                             textOf(row, QStringLiteral("h")).value_or(QString()));
            }
        }
    }
    return lines;
}

// Describes up to five boards by the form of their identifier and time, without printing either
// value, and then the declared columns of the metadata table.
QStringList StoreProbe::boardShape()
{
    const auto db = ForeignDB::open(FreeformPack::storePath());
    if (!db)
        return {QStringLiteral("== board shape: no access")};
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    QStringList lines{QStringLiteral("== Freeform board shape")};
    const QString sql = QStringLiteral(
        "SELECT board_identifier AS id, typeof(board_identifier) AS k, length(board_identifier) AS n, last_activity_time AS t, "
        "typeof(last_activity_time) AS tk, tombstoned AS dead FROM boards LIMIT 5");
    for (const ForeignDB::Row &row : db->rows(sql)) {
        // An identifier that does not come back as text leaves this empty; the stored type and
        // length from the query still describe it.
        const QString id = textOf(row, QStringLiteral("id")).value_or(QString());
        const double time = row.num(QStringLiteral("t")).value_or(0);
        // The time is shown as a power of ten, which hints at its unit: 760000000 has a logarithm
        // of about 8.88 and prints as 10^8. An absent, zero or negative time keeps -1.
        QString magnitude = QStringLiteral("-1");
        if (time > 0)
            magnitude = std::isfinite(time) ? QString::number(qint64(std::trunc(std::log10(time)))) : QStringLiteral("inf");
        const auto yesNo = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
        lines.append(QStringLiteral("  id ") + textOf(row, QStringLiteral("k")).value_or(QStringLiteral("?")) + QStringLiteral(" bytes ") +
                     number(integerOf(row, QStringLiteral("n"))) + QStringLiteral(" text-len ") + QString::number(Text::length(id)) +
                     QStringLiteral(" uuid ") + yesNo(uuid.match(id).hasMatch()) + QStringLiteral(" upper ") + yesNo(id == id.toUpper()) +
                     QStringLiteral(" · time ") + textOf(row, QStringLiteral("tk")).value_or(QStringLiteral("?")) + QStringLiteral(" 10^") +
                     magnitude + QStringLiteral(" · tombstoned ") + number(integerOf(row, QStringLiteral("dead"))));
    }
    QStringList columns;
    // Each column is written as name:type, with nothing after the colon when no type text is
    // found.
    for (const ForeignDB::Row &row : db->rows(tableInfo(QStringLiteral("boards_metadata")))) {
        if (const std::optional<QString> name = textOf(row, QStringLiteral("name")))
            columns.append(*name + QLatin1Char(':') + textOf(row, QStringLiteral("type")).value_or(QString()));
    }
    lines.append(QStringLiteral("  boards_metadata cols ") + columns.join(QLatin1Char(',')));
    return lines;
}
