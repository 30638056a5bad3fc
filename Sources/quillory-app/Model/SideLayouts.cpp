// Sidebar layouts: what each arrangeable section holds and shows, and the one path by which
// its layout changes, is stored and, in a live demo run, traced.
#include "Model/SideLayouts.h"

#include "Index/Index.h"
#include "Model/LaunchOptions.h"
#include "Model/ProjectBook.h"
#include "Model/SideRowText.h"
#include "Model/SourceStatus.h"

#include <algorithm>
#include <cstdio>

namespace {

QString prefKey(SideSection section)
{
    return QStringLiteral("side.") + SideSections::rawValue(section);
}

} // namespace

SideLayouts::SideLayouts(Index &index, const LaunchOptions &options, const ProjectBook &book, ListedApps listedApps,
                         QObject *parent)
    : QObject(parent), index(index), options(options), book(book), listedApps(std::move(listedApps))
{
}

const SideLayout &SideLayouts::sideLayout(SideSection section) const
{
    return section == SideSection::apps ? sideApps() : sideProjects();
}

void SideLayouts::readSideLayouts()
{
    const SideLayout projects = SideLayout::decode(index.pref(prefKey(SideSection::projects)));
    const SideLayout apps = SideLayout::decode(index.pref(prefKey(SideSection::apps)));
    setSideProjects(projects);
    setSideApps(apps);
}

QStringList SideLayouts::sideAll(SideSection section) const
{
    QStringList keys;
    if (section == SideSection::apps) {
        // Every source keeps its place, also while it is off or hidden as empty.
        for (Source source : SourceInfo::allCases())
            keys.append(rawValue(source));
    } else {
        for (const Project &project : book.projects())
            keys.append(project.id);
    }
    return keys;
}

QSet<QString> SideLayouts::sideVisible(SideSection section) const
{
    QSet<QString> keys;
    if (section == SideSection::apps) {
        for (Source source : listedApps())
            keys.insert(rawValue(source));
    } else {
        for (const Project &project : book.sidebarProjects())
            keys.insert(project.id);
    }
    return keys;
}

QList<SideLayout::Row> SideLayouts::sideRows(SideSection section) const
{
    return sideLayout(section).rows(sideAll(section), sideVisible(section));
}

void SideLayouts::editSide(SideSection section, const SideEdit &edit, SideTrace trace)
{
    const QStringList all = sideAll(section);
    SideLayout layout = sideLayout(section);
    edit(layout, all);
    // Also drops the ids of projects deleted since the layout was last stored.
    layout.prune(all);
    if (layout == sideLayout(section))
        return;
    if (section == SideSection::apps)
        setSideApps(layout);
    else
        setSideProjects(layout);
    // A failed write is dropped: the run keeps the new layout, the next start the last stored.
    index.setPref(prefKey(section), layout.encoded());
    if (!options.demo || !options.live || trace == SideTrace::quiet)
        return;

    // Checks read the trace while the run goes on, so it leaves at once.
    const QByteArray line = (prefKey(section) + QStringLiteral(": ") + SideRowText::rows(*this, book, section)).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

void SideLayouts::moveSide(SideSection section, const QList<qsizetype> &from, qsizetype to)
{
    const QList<SideLayout::Row> rows = sideRows(section);
    if (from.isEmpty())
        return;
    const qsizetype first = *std::min_element(from.cbegin(), from.cend());
    if (first < 0 || first >= rows.size())
        return;
    const QString key = rows[first].key;
    editSide(section, [&](SideLayout &layout, const QStringList &all) { layout.move(key, to, rows, all); });
}

void SideLayouts::setFolderOpen(SideSection section, const QString &key, bool open)
{
    editSide(section, [&](SideLayout &layout, const QStringList &) { layout.setOpen(key, open); });
}

#include "moc_SideLayouts.cpp"
