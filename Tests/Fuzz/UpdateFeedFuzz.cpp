// The update feed as a signed server sends it, and the order of build numbers the updater picks by.
// Parts: the feed, then two build numbers (the running one and a skipped one).
#include "FuzzTarget.h"

#include "UpdateSigning.h"
#include "Updater/UpdateFeed.h"
#include "Updater/UpdateVersion.h"

#include <QUrl>

#include <cstdlib>

QUILLORY_FUZZ_TARGET(UpdateFeed)
{
    static const UpdateSigning signing;
    static const QByteArray key = QByteArray::fromBase64(signing.publicKey());
    const QList<QByteArray> parts = Fuzz::parts(input);
    const QByteArray feed = parts.value(0);
    const QString current = Fuzz::text(parts.value(1)), skipped = Fuzz::text(parts.value(2));
    const QUrl address(QStringLiteral("http://127.0.0.1:8080/updates/feed.json"));

    const auto read = UpdateFeed::read(feed, signing.sign(feed), key, address);
    if (const QList<FeedItem> *items = std::get_if<QList<FeedItem>>(&read)) {
        // Every item read is one the updater may fetch and name a folder after.
        for (const FeedItem &item : *items) {
            if (!UpdateFeed::allowed(item.archive) || !UpdateFeed::safeName(item.version) || !UpdateVersion::parts(item.version)
                || !UpdateFeed::safeName(item.shortVersion) || item.sha256.size() != 32 || item.length < 1
                || item.length > UpdateFeed::archiveLimit)
                abort();
        }
        if (const FeedItem *best = UpdateFeed::newest(*items, current, skipped)) {
            if (UpdateVersion::compare(best->version, current).value_or(0) <= 0)
                abort();
            for (const FeedItem &item : *items) {
                if (UpdateVersion::compare(item.version, current).value_or(0) > 0
                    && UpdateVersion::compare(item.version, best->version).value_or(0) > 0
                    && (skipped.isEmpty() || UpdateVersion::compare(item.version, skipped).value_or(1) > 0))
                    abort();
            }
        }
    }
    // The same bytes under no signature of the key are never read.
    if (std::holds_alternative<QList<FeedItem>>(UpdateFeed::read(feed, parts.value(1), key, address)))
        abort();

    // The order is one: each pair compares both ways or neither, oppositely, and a number equals itself.
    const std::optional<int> forth = UpdateVersion::compare(current, skipped), back = UpdateVersion::compare(skipped, current);
    if (forth.has_value() != back.has_value() || (forth && (*forth > 0) != (*back < 0)) || (forth && (*forth == 0) != (*back == 0)))
        abort();
    if (UpdateVersion::parts(current) && UpdateVersion::compare(current, current) != 0)
        abort();
}
