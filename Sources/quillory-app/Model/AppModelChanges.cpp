/*
 * Maps the signals of the model and its parts to the kinds of change a page can follow. One
 * ModelChanges object gets four callbacks that read current values, then a table of follow calls,
 * each pairing a kind and a scope with a sender and its signals. The same signal may stand under
 * several kinds: nowChanged feeds both day and minute, and accessChanged both counts and access. A
 * new signal has to be entered under each kind it affects, or this table passes nothing on for it.
 */
#include "Model/AppModel.h"

#include "Model/AddLine.h"
#include "Model/Ask/AskBox.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/Keys.h"
#include "Model/ModelChanges.h"
#include "Model/Navigation.h"
#include "Model/PhoneSync.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"

// Every observed value a page may show, filed under its group once all the parts are made.
void AppModel::fileChanges()
{
    // The callbacks capture this and call the accessors when they run, so they give the values of
    // that moment and must not run once the model is gone.
    changeNotices = std::make_unique<ModelChanges>(ModelChanges::Reads{
        .today = [this] { return days().day(0); },
        .now = [this] { return time().now(); },
        .lastChange = [this] { return lastChange(); },
        .status = [this](Source source) {
            const SourceStatus &status = sources();
            // A source without a count gives -1, which keeps it apart from one counted at zero:
            // uncounted and idle is {-1, access, 0}, empty and busy is {0, access, 1}.
            return std::array<int, 3>{status.counts().value(source, -1), int(status.access().value(source)), int(status.busy().contains(source))};
        },
    });
    using Change = ModelChanges::Change;
    using Scope = ModelChanges::Scope;
    ModelChanges &notices = *changeNotices;
    // Only this entry and the count, access and busy signals of SourceStatus are filed by source;
    // the others concern the whole model.
    notices.follow(Change::content, Scope::bySource, *this, {&AppModel::revisionChanged});
    notices.follow(Change::content, Scope::whole, sources(), {&SourceStatus::enabledChanged});
    notices.follow(Change::privacy, Scope::whole, privacy(),
                   {&PrivacyGate::privateIDsChanged, &PrivacyGate::privateHandlesChanged, &PrivacyGate::unlockedUntilChanged});
    notices.follow(Change::counts, Scope::bySource, sources(),
                   {&SourceStatus::countsChanged, &SourceStatus::accessChanged, &SourceStatus::busyChanged});
    notices.follow(Change::counts, Scope::whole, projectBook(), {&ProjectBook::projectCountsChanged});
    // The zone matters here as well as the time, since a new zone can move midnight and so change
    // the day while the clock stands still.
    notices.follow(Change::day, Scope::whole, time(), {&DisplayTime::nowChanged, &DisplayTime::zoneIDChanged});
    notices.follow(Change::minute, Scope::whole, time(), {&DisplayTime::nowChanged});
    notices.follow(Change::projects, Scope::whole, projectBook(), {&ProjectBook::projectsChanged});
    notices.follow(Change::projects, Scope::whole, planRunner(), {&PlanRunner::plansChanged});
    notices.follow(Change::arrangement, Scope::whole, sidebar(), {&SideLayouts::sideProjectsChanged, &SideLayouts::sideAppsChanged});
    notices.follow(Change::arrangement, Scope::whole, home(), {&HomeLayout::homeCardsChanged});
    notices.follow(Change::arrangement, Scope::whole, sources(), {&SourceStatus::hideEmptyAppsChanged});
    notices.follow(Change::access, Scope::whole, sources(),
                   {&SourceStatus::accessChanged, &SourceStatus::needsAccessChanged, &SourceStatus::waitingForDiskChanged,
                    &SourceStatus::whyNoneChanged, &SourceStatus::accountsChanged});
    notices.follow(Change::access, Scope::whole, *this, {&AppModel::addedAppsChanged});
    notices.follow(Change::access, Scope::whole, phoneSync(),
                   {&PhoneSync::syncOnChanged, &PhoneSync::syncOffChanged, &PhoneSync::syncBusyChanged, &PhoneSync::cloudStatusChanged,
                    &PhoneSync::cloudHoldChanged, &PhoneSync::syncOffNoteChanged});
    notices.follow(Change::zone, Scope::whole, time(), {&DisplayTime::zoneIDChanged, &DisplayTime::recentZonesChanged});
    notices.follow(Change::clocks, Scope::whole, clocks(),
                   {&ClockStore::citiesChanged, &ClockStore::alarmsChanged, &ClockStore::timersChanged, &ClockStore::canRingChanged});
    notices.follow(Change::navigation, Scope::whole, navigation(),
                   {&Navigation::historyChanged, &Navigation::selectionChanged, &Navigation::searchChanged});
    notices.follow(Change::addLine, Scope::whole, bar(),
                   {&AddLine::textChanged, &AddLine::presetChanged, &AddLine::asksChanged, &AddLine::savingChanged, &AddLine::flashChanged,
                    &AddLine::openChanged});
    notices.follow(Change::ask, Scope::whole, ask(), {&AskBox::turnsChanged});
    notices.follow(Change::keys, Scope::whole, keys(), {&Keys::mapChanged});
}
