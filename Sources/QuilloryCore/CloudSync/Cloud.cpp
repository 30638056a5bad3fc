/*
 * Holds the rules for what goes to the cloud copy and under which names. Item ids are hashed into
 * record names, and sources are split into those that travel and those that stay. environment and
 * entitled each have a form without arguments that fetches the value from BundleInfo and hands it
 * to the overload that judges it.
 */
#include "CloudSync/Cloud.h"

#include "BundleInfo.h"

#include <openssl/evp.h>

namespace {

// The elements of a list of texts; none when the value is not a list or holds anything else.
std::optional<QStringList> texts(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &element : value.toList()) {
        // One wrong element rejects the whole list instead of being skipped.
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

} // namespace

QString Cloud::digest(const QByteArray &bytes)
{
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), hash, &length, EVP_sha256(), nullptr) != 1)
        qFatal("SHA-256 is unavailable");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(hash), int(length)).toHex());
}

QString Cloud::recordName(const QString &itemID)
{
    return digest(itemID.toUtf8());
}

bool Cloud::travels(Source source)
{
    switch (source) {
    case Source::calendar:
    case Source::reminders:
    case Source::contacts:
    case Source::photos:
        return false;
    // A source not named above travels, so a new one that must stay on this computer has to be
    // added to the cases.
    default:
        return true;
    }
}

QList<Source> Cloud::travelling()
{
    QList<Source> sources;
    for (Source source : SourceInfo::allCases())
        if (travels(source))
            sources.append(source);
    return sources;
}

QString Cloud::prefKey(Source source)
{
    return QStringLiteral("sync.") + rawValue(source);
}

std::optional<QString> Cloud::environment(const QVariant &entitlement)
{
    if (entitlement.typeId() == QMetaType::QString)
        return entitlement.toString();
    const std::optional<QStringList> list = texts(entitlement);
    if (!list || list->isEmpty())
        return std::nullopt;
    return list->first();
}

std::optional<QString> Cloud::environment()
{
    // A missing value becomes an invalid QVariant, which is neither a text nor a list and so gives
    // none.
    return environment(BundleInfo::value(QStringLiteral("com.apple.developer.icloud-container-environment")).value_or(QVariant()));
}

bool Cloud::entitled()
{
    return entitled(BundleInfo::value(QStringLiteral("com.apple.developer.icloud-container-identifiers")).value_or(QVariant()));
}

bool Cloud::demoMaySend(const std::optional<QString> &environment)
{
    // None is unequal to the text, so an unreadable environment gives no.
    return environment == QStringLiteral("Development");
}

bool Cloud::entitled(const QVariant &containerIdentifiers)
{
    const std::optional<QStringList> list = texts(containerIdentifiers);
    return list && list->contains(container);
}

// With no generation held, the fetched one is adopted. Holding "a" and fetching "a" gives same,
// while fetching "b" gives startOver.
Cloud::GenerationStep Cloud::step(const std::optional<QString> &holding, const QString &fetched)
{
    if (!holding)
        return GenerationStep::adopt;
    return *holding == fetched ? GenerationStep::same : GenerationStep::startOver;
}
