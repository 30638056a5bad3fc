#include "Model/PageRefresh.h"

#include "Model/AppModel.h"

PageRefresh::PageRefresh(AppModel &model, Changes changes, std::function<void()> view, QObject *parent)
    : QObject(parent), model(&model), view(std::move(view)), shownDay(model.day(0))
{
    setObjectName(QStringLiteral("pageRefresh"));
    using Signal = void (AppModel::*)();
    const auto follow = [&](Change change, std::initializer_list<Signal> notices) {
        if (!changes.testFlag(change))
            return;
        for (Signal signal : notices)
            connect(&model, signal, this, &PageRefresh::request);
    };
    follow(Change::content, {&AppModel::revisionChanged, &AppModel::enabledChanged});
    follow(Change::privacy, {&AppModel::privateIDsChanged, &AppModel::privateHandlesChanged, &AppModel::unlockedUntilChanged});
    follow(Change::counts, {&AppModel::countsChanged, &AppModel::projectCountsChanged, &AppModel::accessChanged, &AppModel::busyChanged});
    follow(Change::projects, {&AppModel::projectsChanged, &AppModel::plansChanged});
    follow(Change::arrangement,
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
    shownDay = model->day(0);
    ++calls;
    view();
    emit ran();
}

void PageRefresh::checkDay()
{
    if (model && model->day(0) != shownDay)
        request();
}

#include "moc_PageRefresh.cpp"
