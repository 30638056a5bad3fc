// What the tags in use cost the model over reading the tag attributes by hand.
//
// 20,000 files in a scratch folder carry one to three tags each (twelve names, the standard
// colours among them, one in two letter cases) in the tag attribute; an index holds one
// Finder item per file. The model's knownTags reads the index's Finder items and the tags of
// each file, counts them and sorts them. The baseline is a bare loop over the same paths, held
// in memory: getxattr of the tag attribute, the property list decoded, each stored text turned
// into a tag, counted under its lower-cased name and sorted the same way. Rounds alternate model
// and bare; p50 and p95 of each are printed with the ratio of the p50s.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-tags-bench [rounds]

#include "BenchSupport.h"
#include "Model/WriteBacks.h"
#include "Support/ScratchHome.h"

#include "Connectors/FinderTags.h"
#include "Defaults.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "MetadataIndex.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <sys/xattr.h>

#include <algorithm>
#include <cstdio>

namespace {

using Bench::fail;

constexpr int fileCount = 20000;
const char *const names[] = {"Work", "Home", "Blue", "Red", "Urgent", "Later", "Taxes", "Travel", "work", "Photos", "Kids", "Green"};

// The bare loop: the counted tags of the files, most used first, names compared as written.
qsizetype bareKnownTags(const QStringList &paths)
{
    struct Use {
        FinderTags::Tag tag;
        int count = 0;
    };
    QList<Use> uses;
    QHash<QString, qsizetype> byName;
    char buffer[4096];
    for (const QString &path : paths) {
        const QByteArray name = QFile::encodeName(path);
        const ssize_t size = getxattr(name.constData(), MetadataIndex::tagAttribute, buffer, sizeof buffer);
        if (size <= 0)
            continue;
        const std::optional<QStringList> stored = MetadataIndex::parseTagList(QByteArray(buffer, int(size)));
        if (!stored)
            continue;
        for (const QString &text : *stored) {
            const FinderTags::Tag tag = FinderTags::tag(text);
            const QString key = tag.name.toLower();
            const auto at = byName.constFind(key);
            if (at == byName.cend()) {
                byName.insert(key, uses.size());
                uses.append({tag, 1});
            } else {
                ++uses[*at].count;
            }
        }
    }
    std::stable_sort(uses.begin(), uses.end(), [](const Use &a, const Use &b) {
        return a.count != b.count ? a.count > b.count : a.tag.name < b.tag.name;
    });
    return uses.size();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    QCoreApplication app(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 20, "rounds");

    const QString folder = scratch.filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    QStringList paths;
    QList<Item> items;
    for (int at = 0; at < fileCount; ++at) {
        const QString path = folder + QStringLiteral("/file-%1.txt").arg(at);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write ") + path);
        file.close();
        QStringList stored;
        for (int tag = 0; tag <= at % 3; ++tag)
            stored << QString::fromUtf8(names[(at * 7 + tag * 5) % 12]);
        MetadataIndex::setTagNames(path, stored);
        paths << path;
        Item item;
        item.id = QStringLiteral("finder:") + path;
        item.source = Source::finder;
        item.title = QStringLiteral("file-%1.txt").arg(at);
        item.url = path;
        item.kind = QStringLiteral("tagged");
        items << item;
    }
    const QString indexPath = scratch.filePath(QStringLiteral("tags.db"));
    Index(indexPath, std::nullopt).replace(Source::finder, items);

    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("support"));
    environment.openIndex = [&indexPath](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(indexPath, std::nullopt), std::nullopt}; };
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);

    const qsizetype expected = model.actions().knownTags().size();
    if (expected != bareKnownTags(paths))
        fail(QStringLiteral("the model and the bare loop count different tags"));
    QList<double> modelTimes;
    QList<double> bareTimes;
    for (int round = 0; round < rounds; ++round) {
        modelTimes << Bench::timed([&] { model.actions().knownTags(); });
        bareTimes << Bench::timed([&] { bareKnownTags(paths); });
    }
    const double modelMedian = Bench::percentile(modelTimes, 0.5);
    const double bareMedian = Bench::percentile(bareTimes, 0.5);
    std::printf("knownTags over %d tagged files, %d rounds, %lld tags\n", fileCount, rounds, static_cast<long long>(expected));
    std::printf("  model  p50 %s ms  p95 %s ms\n", Bench::number(modelMedian, 1).c_str(), Bench::number(Bench::percentile(modelTimes, 0.95), 1).c_str());
    std::printf("  bare   p50 %s ms  p95 %s ms\n", Bench::number(bareMedian, 1).c_str(), Bench::number(Bench::percentile(bareTimes, 0.95), 1).c_str());
    std::printf("  ratio  %s\n", Bench::number(modelMedian / bareMedian, 2).c_str());
    return 0;
}
