/*
 * Decides which update to offer from a signed JSON feed. read checks the size and signature over
 * the raw bytes first, and only then parses them and turns each entry into a FeedItem; newest
 * picks from the list that comes out. The address rule is applied to every archive address once it
 * is resolved, so a relative one is judged by where it really leads. An error in one entry rejects
 * the whole feed.
 */
#include "UpdateFeed.h"

#include "FeedSignature.h"
#include "UpdateVersion.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

bool UpdateFeed::allowed(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = address.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

QUrl UpdateFeed::signatureAddress(const QUrl &feed)
{
    QUrl address = feed;
    // Only the path changes, so a query stays behind it: feed.json?x=1 becomes feed.json.sig?x=1.
    address.setPath(feed.path() + QStringLiteral(".sig"));
    return address;
}

bool UpdateFeed::safeName(const QString &text)
{
    // A slash is not accepted, nor a dot in first place, so "..", ".staging-1" and "a/b" fail
    // while "1.2-34" passes. Empty text fails too.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_+-][A-Za-z0-9._+-]*$"));
    return text.size() <= 64 && pattern.match(text).hasMatch();
}

namespace {

// The item, or what is wrong with it, worded to follow "the feed's item N ".
std::variant<FeedItem, QString> item(const QJsonValue &value, const QUrl &feed)
{
    if (!value.isObject())
        return QStringLiteral("is not an object");
    const QJsonObject object = value.toObject();
    FeedItem made;
    const QJsonValue version = object.value(QLatin1String("version")), shortVersion = object.value(QLatin1String("shortVersion")),
                     archive = object.value(QLatin1String("archive")), length = object.value(QLatin1String("length")),
                     sha256 = object.value(QLatin1String("sha256")), notes = object.value(QLatin1String("notes"));
    // toString gives empty text for a value of another type, so the type is tested separately
    // below.
    made.version = version.toString();
    if (!version.isString() || !UpdateFeed::safeName(made.version) || !UpdateVersion::parts(made.version))
        return QStringLiteral("has no valid version");
    made.shortVersion = shortVersion.toString();
    if (!shortVersion.isString() || !UpdateFeed::safeName(made.shortVersion))
        return QStringLiteral("has no valid shortVersion");
    // With a feed at /updates/feed.json, "q.zip" becomes /updates/q.zip on the same host. A value
    // that is not text would resolve to the feed's own address, hence the isString test.
    made.archive = feed.resolved(QUrl(archive.toString()));
    if (!archive.isString() || !UpdateFeed::allowed(made.archive))
        return QStringLiteral("has no archive address Quillory trusts");
    const double bytes = length.toDouble();
    // JSON numbers are doubles, so a fraction has to be caught: 10.5 turns into 10 and no longer
    // matches. The range is tested first, which keeps the conversion to qint64 within bounds.
    if (!length.isDouble() || bytes < 1 || bytes > double(UpdateFeed::archiveLimit) || bytes != double(qint64(bytes)))
        return QStringLiteral("has no valid length");
    made.length = qint64(bytes);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!sha256.isString() || !hex.match(sha256.toString()).hasMatch())
        return QStringLiteral("has no valid sha256");
    made.sha256 = QByteArray::fromHex(sha256.toString().toLatin1());
    // Notes may be left out or null; only a value of some other type is an error.
    if (notes.isString())
        made.notes = notes.toString();
    else if (!notes.isUndefined() && !notes.isNull())
        return QStringLiteral("has notes that are not text");
    return made;
}

// The signature file's base64 text with its line breaks and other white space left out, as
// base64 tools wrap it.
QByteArray unwrapped(const QByteArray &text)
{
    // Other stray characters are kept, so that the strict decoding in read fails on them.
    QByteArray kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            kept.append(c);
    }
    return kept;
}

} // namespace

std::variant<QList<FeedItem>, UpdateError> UpdateFeed::read(const QByteArray &feed, const QByteArray &signatureFile,
                                                            const QByteArray &publicKey, const QUrl &address)
{
    // A decoding error gives an empty signature, which verify turns down for its size, so it needs
    // no check of its own.
    const QByteArray signature = QByteArray::fromBase64(unwrapped(signatureFile), QByteArray::AbortOnBase64DecodingErrors);
    if (feed.size() > feedLimit || !FeedSignature::verify(feed, signature, publicKey))
        return UpdateError::of(UpdateError::badSignature, QStringLiteral("The update feed is not signed with Quillory's key."));
    QJsonParseError problem {};
    const QJsonDocument document = QJsonDocument::fromJson(feed, &problem);
    // A document that failed to parse yields an empty object here, so reading "items" ahead of the
    // error test does no harm.
    const QJsonValue items = document.object().value(QLatin1String("items"));
    if (problem.error != QJsonParseError::NoError || !document.isObject() || !items.isArray())
        return UpdateError::of(UpdateError::badFeed, QStringLiteral("The update feed is not a list of versions."));
    QList<FeedItem> list;
    const QJsonArray array = items.toArray();
    // An empty array is no error and gives an empty list. Messages count from 1, so index 0 is
    // reported as item 1.
    for (qsizetype i = 0; i < array.size(); ++i) {
        std::variant<FeedItem, QString> made = item(array.at(i), address);
        if (const QString *wrong = std::get_if<QString>(&made))
            return UpdateError::of(UpdateError::badFeed, QStringLiteral("The update feed cannot be used: the feed's item ")
                                                             + QString::number(i + 1) + QLatin1Char(' ') + *wrong + QLatin1Char('.'));
        list.append(std::get<FeedItem>(std::move(made)));
    }
    return list;
}

// The result points into items, so the list must outlive it unchanged; null means there is nothing
// to offer. For versions 35, 37 and 36 with 34 current and 35 skipped, 35 is passed over, 37 is
// taken and 36 does not replace it.
const FeedItem *UpdateFeed::newest(const QList<FeedItem> &items, const QString &current, const QString &skipped)
{
    const FeedItem *best = nullptr;
    for (const FeedItem &candidate : items) {
        // No value means the two cannot be compared, and such an item is never offered.
        const std::optional<int> order = UpdateVersion::compare(candidate.version, current);
        if (!order || *order <= 0)
            continue;
        // Skipping a version also hides the older ones. A skipped text that cannot be compared
        // hides nothing.
        if (!skipped.isEmpty()) {
            const std::optional<int> past = UpdateVersion::compare(candidate.version, skipped);
            if (past && *past <= 0)
                continue;
        }
        // Only a strictly newer item replaces the best, so of two equal versions the first in the
        // feed wins.
        if (!best || UpdateVersion::compare(candidate.version, best->version).value_or(0) > 0)
            best = &candidate;
    }
    return best;
}
