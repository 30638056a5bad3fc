/*
 * Turns the bookmark files of Chrome or Edge into one list of items. fetch runs read as a
 * background job; read finds the profile folders, takes their display names from Local State and
 * hands each bookmark root to walk, which goes down the tree. The list and the set of seen keys
 * belong to read and reach walk as pointers, so the limit and the duplicate check span all
 * profiles. A Local State that does not open ends the read with an error, while a bookmark file
 * that does not parse only drops its profile.
 */
#include "ChromiumConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "ReadError.h"
#include "WebHost.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr double windowsEpochOffset = 11644473600.0;

// None when the file does not open, is not JSON, or has something other than an object at its top
// level.
std::optional<QJsonObject> jsonObject(const QString &path)
{
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path);
    if (!file)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file->readAll());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// An empty side brings no separator with it, so an unlabelled profile's paths start at the root
// folder's own name.
QString joined(const QString &path, const QString &name)
{
    if (path.isEmpty())
        return name;
    if (name.isEmpty())
        return path;
    return path + folderSeparator + name;
}

} // namespace

QString ChromiumConnector::root() const
{
    // Any source other than edge ends up at Chrome's folder.
    return DiskAccess::lib(source() == Source::edge ? QStringLiteral("Application Support/Microsoft Edge")
                                                     : QStringLiteral("Application Support/Google/Chrome"));
}

QCoro::Task<QList<Item>> ChromiumConnector::fetch() const
{
    // The job works on its own copy, so it needs nothing from this object while it runs.
    const ChromiumConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> ChromiumConnector::read() const
{
    const QString folder = root();
    // A browser that was never installed ends here too, because a missing Local State reads the
    // same as a refused one.
    if (!DiskAccess::canRead(path()))
        throw ReadError::noAccess();

    QStringList profiles;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name == QLatin1String("Default") || name.startsWith(QLatin1String("Profile ")))
            profiles << name;
    }
    // Plain text order: "Profile 10" before "Profile 2".
    std::sort(profiles.begin(), profiles.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    // Must come before the labels are chosen: of two profiles where one has no bookmark file, one
    // is left, and it gets no label. Plain files that match the name pattern drop out here as
    // well.
    profiles.removeIf([&](const QString &name) { return !DiskAccess::exists(folder + QLatin1Char('/') + name + QStringLiteral("/Bookmarks")); });

    QHash<QString, QString> names;
    if (const std::optional<QJsonObject> state = jsonObject(path())) {
        const QJsonObject cache = state->value(QLatin1String("profile")).toObject().value(QLatin1String("info_cache")).toObject();
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            const QJsonValue name = it.value().toObject().value(QLatin1String("name"));
            if (it.value().isObject() && name.isString())
                names.insert(it.key(), name.toString());
        }
    }

    QList<Item> items;
    QSet<QString> seen;
    for (const QString &profile : profiles) {
        const std::optional<QJsonObject> bookmarks = jsonObject(folder + QLatin1Char('/') + profile + QStringLiteral("/Bookmarks"));
        if (!bookmarks || !bookmarks->value(QLatin1String("roots")).isObject())
            continue;
        const QJsonObject roots = bookmarks->value(QLatin1String("roots")).toObject();
        // A profile without a cached display name is labelled with its folder name, such as
        // "Profile 1".
        const QString label = profiles.size() == 1 ? QString() : names.value(profile, profile);
        const Walk context{label, profile, &items, &seen};
        // This order, after the profile order, decides which of two duplicates stays and what
        // still fits under the limit.
        for (const char *key : {"bookmark_bar", "other", "synced"}) {
            const QJsonValue node = roots.value(QLatin1String(key));
            if (node.isObject())
                walk(node.toObject(), label, context);
        }
    }
    return items;
}

void ChromiumConnector::walk(const QJsonObject &node, const QString &path, const Walk &context) const
{
    const QJsonValue type = node.value(QLatin1String("type"));
    // Everything not marked "url" is taken as a folder, also a node without a type.
    if (!(type.isString() && type.toString() == QLatin1String("url"))) {
        const QString own = joined(path, node.value(QLatin1String("name")).toString());
        const QJsonValue children = node.value(QLatin1String("children"));
        if (!children.isArray())
            return;
        const QJsonArray list = children.toArray();
        // One child that is not an object drops the whole folder, as the check runs before any
        // child is walked.
        if (!std::all_of(list.begin(), list.end(), [](const QJsonValue &child) { return child.isObject(); }))
            return;
        for (const QJsonValue &child : list)
            walk(child.toObject(), own, context);
        return;
    }

    const QJsonValue urlValue = node.value(QLatin1String("url"));
    if (!urlValue.isString())
        return;
    const QString url = urlValue.toString();
    // The prefix lets both http and https through. Once the list is full the walk still goes on,
    // but adds nothing.
    if (!url.startsWith(QLatin1String("http")) || context.items->size() >= limit)
        return;
    // A page filed in two folders of one profile is kept once, at its first place; profiles with
    // different labels each keep their own.
    const QString key = context.label + url;
    if (context.seen->contains(key))
        return;
    context.seen->insert(key);

    const QJsonValue guid = node.value(QLatin1String("guid"));
    const QJsonValue name = node.value(QLatin1String("name"));
    Item item;
    // Built from the profile's folder name, not its label, so renaming a profile in the browser
    // leaves the ids as they are.
    item.id = rawValue(source()) + QStringLiteral(":bm:") + context.profile + QLatin1Char(':') +
              (guid.isString() ? guid.toString() : url);
    item.source = source();
    item.title = name.isString() && !name.toString().isEmpty() ? name.toString() : url;
    item.snippet = webHost(url);
    item.container = path;
    item.url = url;
    item.modified = date(node.value(QLatin1String("date_added")).toVariant());
    item.kind = QStringLiteral("bookmark");
    context.items->append(item);
}

// Example: "13344473600000000" is 13344473600 seconds after 1601, less 11644473600 gives
// 1700000000 seconds since 1970.
std::optional<Date> ChromiumConnector::date(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QByteArray text = value.toString().toLatin1();
    double micros = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), micros);
    // The end check refuses trailing text such as "12x". from_chars also accepts "nan" and "inf":
    // the negated comparison stops the first, isfinite the second.
    if (error != std::errc() || end != text.constData() + text.size() || !(micros > 0) || !std::isfinite(micros))
        return std::nullopt;
    return Date::fromSince1970(micros / 1000000.0 - windowsEpochOffset);
}
