/*
 * Builds a text report on the Voice Memos folder: file kinds, database tables, folder contents,
 * and the box layout and transcript structure of each recording. The folder is listed once and the
 * later steps work from that list, while layouts and shapes are counted as the recordings are read
 * and printed at the end, commonest first. Recordings and table rows show up as counts, sizes and
 * structure, not as transcript text or file names.
 */
#include "MemoProbe.h"

#include "DiskAccess.h"
#include "ForeignDB.h"
#include "MemoAtoms.h"

#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMap>

#include <algorithm>

namespace {

// The text after the name's last dot; none for a name without one or one that only begins
// with a dot.
QString extension(const QString &name)
{
    // A position of 0 is a name such as ".hidden" and -1 is a name without a dot; both count as
    // having no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return QString();
    return name.mid(dot + 1);
}

QStringList sortedByText(QStringList list)
{
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return list;
}

QStringList entriesByName(const QString &folder)
{
    // Hidden and system entries are asked for explicitly because QDir leaves them out by default.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// The keys by count, largest first; equal counts in text order.
QStringList byCount(const QHash<QString, int> &counts)
{
    QStringList keys = sortedByText(counts.keys());
    // The sort has to be stable: it leaves keys with equal counts in the text order made above, so
    // the report does not depend on the hash's own order.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) { return counts[a] > counts[b]; });
    return keys;
}

} // namespace

QStringList MemoProbe::lines()
{
    const QString folder = DiskAccess::lib(QStringLiteral("Group Containers/group.com.apple.VoiceMemos.shared/Recordings"));
    QStringList out{QStringLiteral("== Voice Memos")};
    QDir dir(folder);
    // Ends the report after one line, so a folder that cannot be read is not mistaken for one
    // without recordings.
    if (!dir.exists() || !dir.isReadable() || !DiskAccess::canRead(folder)) {
        out << QStringLiteral("  no access");
        return out;
    }
    const QStringList names = entriesByName(folder);

    QMap<QString, int> kinds;
    // Lower case puts "M4A" and "m4a" in one group. A name without an extension falls under the
    // empty key, printed as "(folder)".
    for (const QString &name : names)
        kinds[extension(name).toLower()] += 1;
    QStringList kindParts;
    for (const QString &kind : sortedByText(kinds.keys()))
        kindParts << (kind.isEmpty() ? QStringLiteral("(folder)") : kind) + QLatin1Char(' ') + QString::number(kinds[kind]);
    out << QStringLiteral("  files by kind: ") + kindParts.join(QStringLiteral(", "));

    // When the database does not open, the table lines are left out and the rest of the report
    // still follows.
    if (const std::unique_ptr<ForeignDB> db = ForeignDB::open(folder + QStringLiteral("/CloudRecordings.db"))) {
        for (const ForeignDB::Row &row : db->rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"))) {
            const QString table = row.str(QStringLiteral("name"));
            if (!table.startsWith(QLatin1Char('Z')))
                continue;
            // The table name comes from the database and becomes part of the SQL text, so it is
            // quoted first.
            const QList<ForeignDB::Row> counted = db->rows(QStringLiteral("SELECT count(*) AS n FROM ") + ForeignDB::quote(table));
            // A count of -1 marks a table whose count query gave no usable row, which keeps it
            // apart from an empty table with 0.
            const qint64 count = counted.isEmpty() || !counted[0].has(QStringLiteral("n")) ? -1 : counted[0].integer(QStringLiteral("n"));
            const QStringList columns = sortedByText(db->columns(table).values());
            out << QStringLiteral("  ") + table + QStringLiteral(" (") + QString::number(count) + QStringLiteral(" rows): ") +
                       columns.join(QLatin1Char(','));
        }
    }

    for (const QString &name : names) {
        // Takes names without an extension and those ending in ".composition" as folders to look
        // into.
        if (!extension(name).isEmpty() && !name.endsWith(QLatin1String(".composition")))
            continue;
        const QStringList inside = entriesByName(folder + QLatin1Char('/') + name);
        // A set, so each extension is named once however many entries have it; the number at the
        // end of the line counts all entries.
        QSet<QString> found;
        for (const QString &each : inside) {
            const QString ext = extension(each);
            found.insert(ext.isEmpty() ? QStringLiteral("(none)") : ext);
        }
        out << QStringLiteral("  a folder holds: ") + sortedByText(found.values()).join(QStringLiteral(", ")) +
                   QStringLiteral(" (") + QString::number(inside.size()) + QStringLiteral(" files)");
    }

    QStringList recordings;
    for (const QString &name : names) {
        if (name.toLower().endsWith(QLatin1String(".m4a")))
            recordings << name;
    }
    recordings = sortedByText(recordings);
    QHash<QString, int> layouts, shapes;
    int withTranscript = 0;
    for (const QString &name : recordings) {
        const QString path = folder + QLatin1Char('/') + name;
        const QList<MemoAtoms::Box> boxes = MemoAtoms::boxes(path);
        if (const std::unique_ptr<QFile> file = DiskAccess::openForReading(path)) {
            const quint64 tag = MemoAtoms::id3Size(*file);
            // Shows the eight bytes right after the tag, where walk expects the first box: four
            // bytes of size, then four of type. Garbled values here would explain an empty box
            // list.
            file->seek(qint64(tag));
            const QByteArray first = file->read(8);
            out << QStringLiteral("  after a ") + QString::number(tag) + QStringLiteral(" B tag: ") + hex(first);
        }
        const QFileInfo info(path);
        QStringList parts;
        for (const MemoAtoms::Box &box : boxes) {
            const QString part = box.path + QLatin1Char('(') + QString::number(box.size) + QLatin1Char(')');
            if (!part.contains(QLatin1String("stbl/")))
                parts << part;
        }
        const qint64 kilobytes = info.exists() ? info.size() / 1000 : 0;
        // The whole text is the key, so files are counted together when their size in thousands of
        // bytes and all listed boxes agree. A file of 123456 bytes starts its key with "123 kB: ".
        layouts[QString::number(kilobytes) + QStringLiteral(" kB: ") + parts.join(QLatin1Char(' '))] += 1;

        // Recordings without the box, or with one above the limit, add to neither withTranscript
        // nor shapes, but their layout has already been counted.
        const std::optional<QByteArray> payload = MemoAtoms::payload(path, QStringLiteral("tsrp"), MemoAtoms::transcriptLimit);
        if (!payload)
            continue;
        ++withTranscript;
        QJsonParseError error{};
        // Parses from the first byte, whereas MemoAtoms::transcript skips to the first brace. A
        // payload with bytes before its JSON is therefore reported as "not JSON" with its first
        // eight bytes, though its transcript may still be readable.
        const QJsonDocument document = QJsonDocument::fromJson(*payload, &error);
        // A document that parsed and is not an object is taken as an array, and shape needs either
        // one as a QJsonValue.
        const QString shape = error.error == QJsonParseError::NoError
                                  ? MemoAtoms::shape(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()))
                                  : QStringLiteral("not JSON, ") + QString::number(payload->size()) + QStringLiteral(" B, magic ") +
                                        hex(payload->left(8));
        shapes[shape] += 1;
    }
    out << QStringLiteral("  recordings ") + QString::number(recordings.size()) + QStringLiteral(", with a tsrp box ") +
               QString::number(withTranscript);
    // Prints the four most frequent layouts, and below it the four most frequent shapes, which
    // keeps the report short however many recordings differ.
    for (const QString &key : byCount(layouts).mid(0, 4))
        out << QStringLiteral("  boxes (") + QString::number(layouts[key]) + QStringLiteral(" files): ") + key;
    for (const QString &key : byCount(shapes).mid(0, 4))
        out << QStringLiteral("  tsrp shape (") + QString::number(shapes[key]) + QStringLiteral(" files): ") + Text::prefix(key, 1500);
    return out;
}
