/*
 * Keeps a sorted list of (key hash, rowid) pairs for each source, so finding a person's rows is a
 * binary search. add collects pairs in building, done sorts and files them, and rows reads them.
 */
#include "Index/HandleRows.h"

#include "Index/HandleMatch.h"

#include <algorithm>
#include <functional>
#include <limits>

quint64 HandleRows::hashed(std::string_view key)
{
    return quint64(std::hash<std::string_view>{}(key));
}

void HandleRows::add(qint64 rowid, std::string_view handles)
{
    for (const std::string &key : HandleMatch::keys(handles))
        building.emplace_back(hashed(key), rowid);
}

void HandleRows::done(Source source)
{
    std::sort(building.begin(), building.end());
    building.erase(std::unique(building.begin(), building.end()), building.end());
    building.shrink_to_fit();
    filed.insert(source, std::move(building));
    building = {};
}

std::vector<qint64> HandleRows::rows(Source source, const QSet<QString> &keys) const
{
    std::vector<qint64> found;
    const auto kept = filed.constFind(source);
    // An unfiled source looks the same as one without matches, so callers need holds to tell them
    // apart.
    if (kept == filed.constEnd())
        return found;
    for (const QString &key : keys) {
        const QByteArray bytes = key.toUtf8();
        const quint64 hash = hashed(std::string_view(bytes.constData(), size_t(bytes.size())));
        // Pairing the hash with the smallest rowid lands on the first entry of that hash.
        auto at = std::lower_bound(kept->cbegin(), kept->cend(), std::pair<quint64, qint64>(hash, std::numeric_limits<qint64>::min()));
        for (; at != kept->cend() && at->first == hash; ++at)
            found.push_back(at->second);
    }
    // A row filed under several of the keys was found once for each.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void HandleRows::forget(Source source)
{
    filed.remove(source);
}

void HandleRows::forgetAll()
{
    filed.clear();
}

void HandleRows::seen(qint64 dataVersion)
{
    // The first version seen has nothing to compare with, so it is just recorded.
    if (version && *version != dataVersion)
        forgetAll();
    version = dataVersion;
}
