/*
 * Filters the model's changes down to those that alter a page, then folds them into one call of
 * its view. A change in a followed group goes through notice, which either asks at once or first
 * compares the model with what was last drawn. request sets pending and queues run, or leaves it
 * to the end of a hold. run takes new snapshots for the next comparison and calls the view.
 */
#include "Model/PageRefresh.h"

#include "Model/ModelChanges.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 minuteOf(Date date)
{
    // Floored, not cut towards zero, so that minutes are even on both sides of zero: 119 s gives 1
    // and -1 s gives -1.
    return qint64(std::floor(date.seconds / 60));
}

} // namespace

PageRefresh::PageRefresh(ModelChanges &notices, Changes changes, std::function<void()> view, QObject *parent)
    : QObject(parent), notices(&notices), view(std::move(view)), shownDay(notices.today()), shownMinute(minuteOf(notices.now()))
{
    setObjectName(QStringLiteral("pageRefresh"));
    connect(&notices, &ModelChanges::changed, this, [this, changes](Change change, ModelChanges::Scope scope) {
        if (changes.testFlag(change))
            notice(change, scope);
    });
    connect(&notices, &ModelChanges::released, this, [this] {
        if (pending)
            run();
    });
}

void PageRefresh::forward(ModelChanges &notices, Changes changes, QObject *context, const std::function<void()> &notice)
{
    // The day and the minute need a refresh to tell them from a tick.
    const Changes passed = changes & ~Changes(Change::day | Change::minute);
    connect(&notices, &ModelChanges::changed, context, [passed, notice](Change change) {
        if (passed.testFlag(change))
            notice();
    });
}

void PageRefresh::setSources(const QList<Source> &read)
{
    sources = QSet<Source>(read.cbegin(), read.cend());
    // The baseline has to match the new sources, or the next counts change would be compared with
    // numbers of the old ones.
    shownCounts = countsShown();
}

void PageRefresh::request()
{
    if (pending)
        return;
    pending = true;
    // A held change is drawn when the hold ends.
    if (!notices || !notices->held())
        QMetaObject::invokeMethod(this, &PageRefresh::run, Qt::QueuedConnection);
}

void PageRefresh::run()
{
    // A run queued before a hold and the end of that hold can both arrive here; the first clears
    // pending and the second stops.
    if (!pending || !notices)
        return;
    // Cleared before the view is called, so a change the view itself causes can ask for another
    // run.
    pending = false;
    shownDay = notices->today();
    shownMinute = minuteOf(notices->now());
    shownCounts = countsShown();
    ++calls;
    view();
    emit ran();
}

void PageRefresh::notice(Change change, ModelChanges::Scope scope)
{
    const bool whole = scope == ModelChanges::Scope::whole;
    switch (change) {
    case Change::content:
        return whole ? request() : checkContent();
    case Change::counts:
        return whole ? request() : checkCounts();
    case Change::day:
        return checkDay();
    case Change::minute:
        return checkMinute();
    default:
        return request();
    }
}

void PageRefresh::checkDay()
{
    if (notices && notices->today() != shownDay)
        request();
}

void PageRefresh::checkMinute()
{
    if (notices && minuteOf(notices->now()) != shownMinute)
        request();
}

void PageRefresh::checkContent()
{
    if (notices && notices->lastChange().touches(sources))
        request();
}

void PageRefresh::checkCounts()
{
    // Without named sources countsShown is empty each time and could show no difference, so any
    // counts change asks.
    if (sources.isEmpty() || countsShown() != shownCounts)
        request();
}

QList<int> PageRefresh::countsShown() const
{
    QList<int> shown;
    if (!notices || sources.isEmpty())
        return shown;
    QList<Source> read(sources.cbegin(), sources.cend());
    // A set has no fixed order; sorting makes equal counts give equal lists.
    std::sort(read.begin(), read.end());
    for (Source source : std::as_const(read)) {
        for (const int part : notices->status(source))
            shown.append(part);
    }
    return shown;
}

#include "moc_PageRefresh.cpp"
