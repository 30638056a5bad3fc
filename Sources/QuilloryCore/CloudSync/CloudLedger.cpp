/*
 * Keeps the sent records as JSON and answers how many belong to a source or are confirmed. Loading
 * falls back to an empty ledger, while decoding itself is strict, so a caller using it directly
 * can tell a bad value from an empty one.
 */
#include "CloudSync/CloudLedger.h"

#include "CloudSync/SyncFile.h"

#include <QJsonDocument>

CloudLedger CloudLedger::load(const QString &path)
{
    const SyncFile::Read file = SyncFile::read(path);
    if (!file.bytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*file.bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    return fromJson(document.object()).value_or(CloudLedger{});
}

bool CloudLedger::save(const QString &path) const
{
    return SyncFile::write(path, QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

qsizetype CloudLedger::count(Source source) const
{
    const QString key = rawValue(source);
    return std::count_if(sent.cbegin(), sent.cend(), [&](const Entry &entry) { return entry.source == key; });
}

CloudLedger CloudLedger::unconfirmed() const
{
    CloudLedger copy = *this;
    // A push compares digests, so replacing them makes each record go again. The ids and sources
    // stay, which keeps the per-source counts unchanged.
    for (Entry &entry : copy.sent)
        if (entry.digest != deletingDigest)
            entry.digest = unconfirmedDigest;
    return copy;
}

qsizetype CloudLedger::confirmed() const
{
    return std::count_if(sent.cbegin(), sent.cend(),
                         [](const Entry &entry) { return entry.digest != unconfirmedDigest && entry.digest != deletingDigest; });
}

QJsonObject CloudLedger::toJson() const
{
    QJsonObject entries;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        entries.insert(it.key(), QJsonObject{{QStringLiteral("digest"), it->digest},
                                             {QStringLiteral("itemID"), it->itemID},
                                             {QStringLiteral("source"), it->source}});
    return QJsonObject{{QStringLiteral("sent"), entries}};
}

std::optional<CloudLedger> CloudLedger::fromJson(const QJsonValue &value)
{
    const QJsonValue entries = value.toObject().value(QStringLiteral("sent"));
    // Reading "sent" before this check does no harm, because toObject() gives an empty object for
    // any other kind of value.
    if (!value.isObject() || !entries.isObject())
        return std::nullopt;
    CloudLedger ledger;
    const QJsonObject object = entries.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue digest = entry.value(QStringLiteral("digest"));
        const QJsonValue itemID = entry.value(QStringLiteral("itemID"));
        const QJsonValue source = entry.value(QStringLiteral("source"));
        // One malformed entry refuses the whole ledger. Skipping it instead would forget a sent
        // record, and the plan takes its deletions from ledger entries alone.
        if (!it.value().isObject() || !digest.isString() || !itemID.isString() || !source.isString())
            return std::nullopt;
        ledger.sent.insert(it.key(), Entry{digest.toString(), itemID.toString(), source.toString()});
    }
    return ledger;
}

size_t qHash(const CloudLedger::Entry &entry, size_t seed) noexcept
{
    // Covers the same three fields as the equality, so equal entries hash alike.
    return qHashMulti(seed, entry.digest, entry.itemID, entry.source);
}
