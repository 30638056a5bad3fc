#include "Model/PageRefresh.h"

#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DayQueries.h"
#include "Model/HomeLayout.h"
#include "Model/Keys.h"
#include "Model/Navigation.h"
#include "Model/PhoneSync.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 minuteOf(Date date)
{
    return qint64(std::floor(date.seconds / 60));
}

} // namespace

PageRefresh::PageRefresh(AppModel &model, Changes changes, std::function<void()> view, QObject *parent)
    : QObject(parent), model(&model), view(std::move(view)), shownDay(model.days().day(0)), shownMinute(minuteOf(model.now()))
{
    setObjectName(QStringLiteral("pageRefresh"));
    using Signal = void (AppModel::*)();
    if (changes.testFlag(Change::content)) {
        connect(&model, &AppModel::revisionChanged, this, &PageRefresh::checkContent);
        connect(&model, &AppModel::enabledChanged, this, &PageRefresh::request);
    }
    if (changes.testFlag(Change::counts)) {
        for (Signal signal : {&AppModel::countsChanged, &AppModel::accessChanged, &AppModel::busyChanged})
            connect(&model, signal, this, &PageRefresh::checkCounts);
        connect(&model.projectBook(), &ProjectBook::projectCountsChanged, this, &PageRefresh::request);
    }
    if (changes.testFlag(Change::day)) {
        for (Signal signal : {&AppModel::nowChanged, &AppModel::zoneIDChanged})
            connect(&model, signal, this, &PageRefresh::checkDay);
    }
    if (changes.testFlag(Change::minute))
        connect(&model, &AppModel::nowChanged, this, &PageRefresh::checkMinute);
    forward(model, changes & ~Changes(Change::content | Change::counts | Change::day | Change::minute), this, [this] { request(); });
}

void PageRefresh::forward(AppModel &model, Changes changes, QObject *context, const std::function<void()> &notice)
{
    const auto follow = [&]<class Sender>(Change change, Sender &sender, std::initializer_list<void (Sender::*)()> notices) {
        if (!changes.testFlag(change))
            return;
        for (auto signal : notices)
            connect(&sender, signal, context, notice);
    };
    follow(Change::content, model, {&AppModel::revisionChanged, &AppModel::enabledChanged});
    follow(Change::privacy, model.privacy(), {&PrivacyGate::privateIDsChanged, &PrivacyGate::privateHandlesChanged, &PrivacyGate::unlockedUntilChanged});
    follow(Change::counts, model, {&AppModel::countsChanged, &AppModel::accessChanged, &AppModel::busyChanged});
    follow(Change::counts, model.projectBook(), {&ProjectBook::projectCountsChanged});
    follow(Change::projects, model.projectBook(), {&ProjectBook::projectsChanged});
    follow(Change::projects, model.planRunner(), {&PlanRunner::plansChanged});
    follow(Change::arrangement, model,
           {&AppModel::sideProjectsChanged, &AppModel::sideAppsChanged, &AppModel::hideEmptyAppsChanged});
    follow(Change::arrangement, model.home(), {&HomeLayout::homeCardsChanged});
    follow(Change::access, model,
           {&AppModel::accessChanged, &AppModel::needsAccessChanged, &AppModel::waitingForDiskChanged, &AppModel::whyNoneChanged,
            &AppModel::addedAppsChanged, &AppModel::accountsChanged});
    follow(Change::access, model.phoneSync(),
           {&PhoneSync::syncOnChanged, &PhoneSync::syncOffChanged, &PhoneSync::syncBusyChanged, &PhoneSync::cloudStatusChanged,
            &PhoneSync::cloudHoldChanged, &PhoneSync::syncOffNoteChanged});
    follow(Change::zone, model, {&AppModel::zoneIDChanged, &AppModel::recentZonesChanged});
    follow(Change::clocks, model.clocks(),
           {&ClockStore::citiesChanged, &ClockStore::alarmsChanged, &ClockStore::timersChanged, &ClockStore::canRingChanged});
    follow(Change::navigation, model.navigation(),
           {&Navigation::historyChanged, &Navigation::selectionChanged, &Navigation::searchChanged});
    follow(Change::addLine, model.bar(),
           {&AddLine::textChanged, &AddLine::presetChanged, &AddLine::asksChanged, &AddLine::savingChanged, &AddLine::flashChanged,
            &AddLine::openChanged});
    follow(Change::ask, model.ask(), {&AskBox::turnsChanged});
    follow(Change::keys, model.keys(), {&Keys::mapChanged});
}

void PageRefresh::setSources(const QList<Source> &read)
{
    sources = QSet<Source>(read.cbegin(), read.cend());
    shownCounts = countsShown();
}

void PageRefresh::request()
{
    if (pending)
        return;
    pending = true;
    QMetaObject::invokeMethod(this, &PageRefresh::run, Qt::QueuedConnection);
}

void PageRefresh::run()
{
    if (!pending || !model)
        return;
    pending = false;
    shownDay = model->days().day(0);
    shownMinute = minuteOf(model->now());
    shownCounts = countsShown();
    ++calls;
    view();
    emit ran();
}

void PageRefresh::checkDay()
{
    if (model && model->days().day(0) != shownDay)
        request();
}

void PageRefresh::checkMinute()
{
    if (model && minuteOf(model->now()) != shownMinute)
        request();
}

void PageRefresh::checkContent()
{
    if (model && model->lastChange().touches(sources))
        request();
}

void PageRefresh::checkCounts()
{
    if (sources.isEmpty() || countsShown() != shownCounts)
        request();
}

QList<int> PageRefresh::countsShown() const
{
    QList<int> shown;
    if (!model || sources.isEmpty())
        return shown;
    QList<Source> read(sources.cbegin(), sources.cend());
    std::sort(read.begin(), read.end());
    for (Source source : std::as_const(read)) {
        shown.append(model->counts().value(source, -1));
        shown.append(int(model->access().value(source)));
        shown.append(int(model->busy().contains(source)));
    }
    return shown;
}

#include "moc_PageRefresh.cpp"
