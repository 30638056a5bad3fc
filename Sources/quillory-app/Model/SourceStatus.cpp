/*
 * Holds the state of each source and derives from it which apps are empty and which the sidebar
 * lists. Both lists are computed anew on every call, and the constructor ties their change signals
 * to those of the fields they read. Two of the setters also write to the defaults, except in a
 * demo run.
 */
#include "Model/SourceStatus.h"

#include "Defaults.h"

#include <QStringList>

#include <algorithm>

SourceStatus::SourceStatus(bool demo, Defaults &defaults, QObject *parent) : QObject(parent), demo(demo), defaults(defaults)
{
    // The derived app lists follow every field they read.
    for (auto signal : {&SourceStatus::enabledChanged, &SourceStatus::countsChanged, &SourceStatus::accessChanged, &SourceStatus::busyChanged}) {
        connect(this, signal, this, &SourceStatus::emptyAppsChanged);
        connect(this, signal, this, &SourceStatus::sidebarAppsChanged);
    }
    // emptyApps does not read this field, so only the sidebar's list follows it.
    connect(this, &SourceStatus::hideEmptyAppsChanged, this, &SourceStatus::sidebarAppsChanged);
}

void SourceStatus::setHideEmptyApps(const bool &value)
{
    assignObserved(*this, hideEmptyAppsValue, value, &SourceStatus::hideEmptyAppsChanged);
    if (!demo)
        defaults.set(QStringLiteral("sidebar.hideEmpty"), value);
}

void SourceStatus::setWaitingForDisk(const SourceSet &value)
{
    assignObserved(*this, waitingForDiskValue, value, &SourceStatus::waitingForDiskChanged);
    if (demo)
        return;
    QStringList keys;
    for (Source source : value)
        keys.append(rawValue(source));
    // A set has no fixed order; sorting stores the same list for the same sources.
    std::sort(keys.begin(), keys.end());
    defaults.set(QStringLiteral("connect.waiting"), keys);
}

QList<Source> SourceStatus::emptyApps() const
{
    QList<Source> empty;
    for (Source source : SourceInfo::allCases()) {
        // A source without a count reads as -1, not 0, so one not yet counted does not pass as
        // empty.
        if (enabled().contains(source) && counts().value(source, -1) == 0
            && access().value(source, Access::notAsked) == Access::granted && !busy().contains(source))
            empty.append(source);
    }
    return empty;
}

QList<Source> SourceStatus::sidebarApps() const
{
    const QList<Source> empty = hideEmptyApps() ? emptyApps() : QList<Source>();
    QList<Source> listed;
    for (Source source : SourceInfo::allCases()) {
        if (enabled().contains(source) && !empty.contains(source))
            listed.append(source);
    }
    return listed;
}

#include "moc_SourceStatus.cpp"
