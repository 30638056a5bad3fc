#include "Model/PageRefresh.h"

#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"

PageRefresh::PageRefresh(AppModel &model, Changes changes, std::function<void()> view, QObject *parent)
    : QObject(parent), model(&model), view(std::move(view)), shownDay(model.days().day(0))
{
    setObjectName(QStringLiteral("pageRefresh"));
    using Signal = void (AppModel::*)();
    const auto follow = [&]<class Sender>(Change change, Sender &sender, std::initializer_list<void (Sender::*)()> notices) {
        if (!changes.testFlag(change))
            return;
        for (auto signal : notices)
            connect(&sender, signal, this, &PageRefresh::request);
    };
    follow(Change::content, model, {&AppModel::revisionChanged, &AppModel::enabledChanged});
    follow(Change::privacy, model.privacy(), {&PrivacyGate::privateIDsChanged, &PrivacyGate::privateHandlesChanged, &PrivacyGate::unlockedUntilChanged});
    follow(Change::counts, model, {&AppModel::countsChanged, &AppModel::accessChanged, &AppModel::busyChanged});
    follow(Change::counts, model.projectBook(), {&ProjectBook::projectCountsChanged});
    follow(Change::projects, model.projectBook(), {&ProjectBook::projectsChanged});
    follow(Change::projects, model.planRunner(), {&PlanRunner::plansChanged});
    follow(Change::arrangement, model,
           {&AppModel::sideProjectsChanged, &AppModel::sideAppsChanged, &AppModel::homeCardsChanged, &AppModel::hideEmptyAppsChanged});
    if (changes.testFlag(Change::day)) {
        for (Signal signal : {&AppModel::nowChanged, &AppModel::zoneIDChanged})
            connect(&model, signal, this, &PageRefresh::checkDay);
    }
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
    ++calls;
    view();
    emit ran();
}

void PageRefresh::checkDay()
{
    if (model && model->days().day(0) != shownDay)
        request();
}

#include "moc_PageRefresh.cpp"
