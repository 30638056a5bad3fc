// The tags of file items, written to the files themselves, and showing a file in the file
// manager. A demo run touches no file: its tags live in the demo state.

#include "Model/WriteBacks.h"

#include "Index/Index.h"
#include "Model/DemoState.h"
#include "Model/UserText.h"
#include "Workspace.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The item's full path; none for an item that names no file.
std::optional<QString> pathOf(const Item &item)
{
    // Only an absolute path counts: "/a/b.txt" is a file, while a web link or a missing url gives
    // none.
    if (!item.url || !item.url->startsWith(QLatin1Char('/')))
        return std::nullopt;
    return *item.url;
}

QStringList namesOf(const QList<FinderTags::Tag> &tags)
{
    QStringList names;
    for (const FinderTags::Tag &tag : tags)
        names << tag.name;
    return names;
}

} // namespace

// A real run reads the tags from the file each time. A demo run looks in the demo state first,
// then in the indexed Finder items.
QList<FinderTags::Tag> WriteBacks::tags(const Item &item) const
{
    const std::optional<QString> path = pathOf(item);
    if (!path)
        return {};
    if (!demo)
        return FinderTags::read(*path);
    QStringList names;
    // An entry kept here wins even when its list is empty, so a demo file whose last tag was
    // removed does not get its indexed tags back.
    if (const auto kept = demoState.demoTags.constFind(*path); kept != demoState.demoTags.cend()) {
        names = *kept;
    } else {
        for (const Item &file : index.all(Source::finder)) {
            if (file.url == *path && file.kind != QLatin1String("recent")) {
                // The container of an indexed Finder item lists its tags: "Red, Work" gives Red
                // and Work.
                names = file.container.split(QStringLiteral(", "), Qt::SkipEmptyParts);
                break;
            }
        }
    }
    QList<FinderTags::Tag> found;
    for (const QString &name : std::as_const(names))
        found << FinderTags::tag(name);
    return found;
}

// Counts tags under their lower-case name and keeps the first spelling met. Files tagged Work,
// work and Red give Work with 2, then Red with 1. In a real run this reads the tags of every
// indexed Finder item that has a path.
QList<FinderTags::Tag> WriteBacks::knownTags() const
{
    struct Use {
        FinderTags::Tag tag;
        int count = 0;
    };
    QList<Use> uses;
    // Maps the lower-case name to a position in `uses`. Positions hold while entries are only
    // appended; the sort below moves them, so the map must not be used after it.
    QHash<QString, qsizetype> byName;
    for (const Item &file : index.all(Source::finder)) {
        for (const FinderTags::Tag &tag : tags(file)) {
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
        if (a.count != b.count)
            return a.count > b.count;
        // Equal counts go by name in character code order, so "Zoo" comes before "apple".
        return a.tag.name < b.tag.name;
    });
    QList<FinderTags::Tag> kept;
    kept.reserve(uses.size());
    for (const Use &use : std::as_const(uses))
        kept << use.tag;
    return kept;
}

void WriteBacks::addTag(const QString &name, const Item &item)
{
    // setTags replaces the whole list, so the present tags are read first and the change is made
    // on them.
    const QStringList names = namesOf(tags(item));
    const QStringList changed = FinderTags::adding(name, names);
    // A list left as it was is not written, which spares the file and the reload of the pages.
    if (changed != names)
        setTags(changed, item);
}

void WriteBacks::removeTag(const QString &name, const Item &item)
{
    const QStringList names = namesOf(tags(item));
    const QStringList changed = FinderTags::removing(name, names);
    if (changed != names)
        setTags(changed, item);
}

void WriteBacks::setTags(const QStringList &names, const Item &item)
{
    const std::optional<QString> path = pathOf(item);
    if (!path)
        return;
    if (demo) {
        demoState.demoTags.insert(*path, names);
        // Recorded as path, equals sign and names, such as "/a/b.txt=Red,Work".
        demoState.demoTagWrites.append(*path + QLatin1Char('=') + names.join(QLatin1Char(',')));
        links.written(ContentChange::of(ContentChange::Kind::write, item.source, {item.id}));
        return;
    }
    try {
        FinderTags::write(*path, names);
    } catch (const std::exception &error) {
        links.problem(QStringLiteral("Finder couldn't tag \"") + QFileInfo(*path).fileName() + QStringLiteral("\". ") + userText(error));
        return;
    }
    // Told only after the write succeeded, since a failure has returned above. The pages read the
    // item's own source again, and Finder is imported again whichever source the item came from.
    links.written(ContentChange::of(ContentChange::Kind::write, item.source, {item.id}));
    links.changed(Source::finder);
}

void WriteBacks::reveal(const Item &item)
{
    const std::optional<QString> path = pathOf(item);
    if (!path)
        return;
    if (demo) {
        demoState.demoOpened.append(QStringLiteral("reveal:") + item.id);
        return;
    }
    // Checked at the moment of the click, because an indexed file may have been moved or deleted
    // since; the user then gets a sentence instead.
    if (QFileInfo::exists(*path))
        Workspace::current().reveal(*path);
    else
        links.problem(QLatin1Char('"') + QFileInfo(*path).fileName() + QStringLiteral("\" isn't there any more."));
}
