/*
 * Reads the Voice Memos database and turns each recording into an Item. fetch hands read to
 * Background and awaits it; read builds a query from the columns that this database has, then
 * passes each row to item. There the transcript is looked up in the audio file beside the database
 * and feeds both the snippet and the body.
 */
#include "VoiceMemosConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "MemoAtoms.h"
#include "ReadError.h"

#include "Text.h"

#include <cmath>

namespace {

// Whole seconds or a record number: truncated toward zero, 0 for anything out of range.
qint64 whole(const std::optional<double> &value)
{
    // The bound lies just under 2^63 (about 9.22e18), since converting a double outside the range
    // of qint64 is undefined.
    if (!value || !std::isfinite(*value) || std::fabs(*value) >= 9.2e18)
        return 0;
    return qint64(std::trunc(*value));
}

} // namespace

QString VoiceMemosConnector::database()
{
    return DiskAccess::lib(QStringLiteral("Group Containers/group.com.apple.VoiceMemos.shared/Recordings/CloudRecordings.db"));
}

QString VoiceMemosConnector::recordings()
{
    const QString path = database();
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

QCoro::Task<QList<Item>> VoiceMemosConnector::fetch() const
{
    // The work captures a copy of the connector, so it does not depend on this object while it
    // runs elsewhere.
    const VoiceMemosConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> VoiceMemosConnector::read() const
{
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(database());
    if (!db)
        throw ReadError::noAccess();
    const QSet<QString> columns = db->columns(QStringLiteral("ZCLOUDRECORDING"));
    // The query both selects and sorts by ZDATE, so a table without it yields no items rather than
    // an error.
    if (!columns.contains(QStringLiteral("ZDATE")))
        return {};
    // Naming a missing column would make the whole statement fail, so the title, path and eviction
    // parts are each added only when their column exists. With neither title column, the title is
    // an empty literal and item supplies the default name.
    const QString title = columns.contains(QStringLiteral("ZCUSTOMLABEL"))      ? QStringLiteral("ZCUSTOMLABEL")
                          : columns.contains(QStringLiteral("ZENCRYPTEDTITLE")) ? QStringLiteral("ZENCRYPTEDTITLE")
                                                                                : QStringLiteral("''");
    const QString path = columns.contains(QStringLiteral("ZPATH")) ? QStringLiteral(", ZPATH AS path") : QString();
    const QString evicted =
        columns.contains(QStringLiteral("ZEVICTIONDATE")) ? QStringLiteral("WHERE ZEVICTIONDATE IS NULL") : QString();
    const QString sql = QStringLiteral("SELECT Z_PK AS id, ") + title +
                        QStringLiteral(" AS title, ZDATE AS date, ZDURATION AS dur ") + path +
                        QStringLiteral(" FROM ZCLOUDRECORDING ") + evicted + QStringLiteral(" ORDER BY ZDATE DESC LIMIT 300");
    const QString folder = recordings();
    QList<Item> items;
    for (const ForeignDB::Row &row : db->rows(sql))
        items.append(item(row, folder));
    return items;
}

QString VoiceMemosConnector::duration(qint64 seconds)
{
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral(" s");
    // Minutes are not carried into hours: 3725 gives "62 min 5 s".
    return QString::number(seconds / 60) + QStringLiteral(" min ") + QString::number(seconds % 60) + QStringLiteral(" s");
}

Item VoiceMemosConnector::item(const ForeignDB::Row &row, const QString &folder)
{
    QString transcript;
    const QString stored = row.str(QStringLiteral("path"));
    if (!stored.isEmpty()) {
        // Only the file name counts: the stored path may be from another machine.
        const QString name = stored.mid(stored.lastIndexOf(QLatin1Char('/')) + 1);
        // These names would point at the folder itself or its parent, not at a recording.
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
            transcript = MemoAtoms::transcript(folder + QLatin1Char('/') + name).value_or(QString());
    }

    QString snippet = duration(whole(row.num(QStringLiteral("dur"))));
    // Line breaks are replaced in a copy, so the body below keeps them.
    if (!transcript.isEmpty())
        snippet += QStringLiteral(" \u00B7 ") + Text::prefix(QString(transcript).replace(QLatin1Char('\n'), QLatin1Char(' ')), snippetTranscript);

    Item item;
    item.id = QStringLiteral("voicememos:") + QString::number(whole(row.num(QStringLiteral("id"))));
    item.source = Source::voicememos;
    const QString title = row.str(QStringLiteral("title"));
    item.title = title.isEmpty() ? QStringLiteral("New Recording") : title;
    item.snippet = snippet;
    item.container = QStringLiteral("Voice Memos");
    // Values above 1e12 are taken as nanoseconds and divided down to seconds. A missing, zero or
    // non-finite date leaves modified unset by this code.
    if (const std::optional<double> date = row.num(QStringLiteral("date")); date && *date != 0 && std::isfinite(*date))
        item.modified = Date{*date > 1e12 ? *date / 1e9 : *date};
    item.body = Text::prefix(transcript, bodyLength);
    item.kind = QStringLiteral("memo");
    return item;
}
