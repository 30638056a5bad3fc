#pragma once

#include "Model/AppModel.h"
#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/PhoneSync.h"
#include "Model/PlanRunner.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"

// Reaches what the model and its parts keep to themselves, for a test's set-up: the model as the
// services it hands its parts, so that a test can make a part of its own beside the model's, and
// the fields only their owners set, put straight into a state their own operations would take
// long to reach or cannot reach on a test machine. The owners name this seam as their friend.
struct ModelSeam {
    static UndoSteps &undo(AppModel &model) { return model; }
    static Notices &notices(AppModel &model) { return model; }
    static ConnectedApps &apps(AppModel &model) { return model; }
    static IndexUpkeep &upkeep(AppModel &model) { return model; }

    static void setAccess(AppModel &model, const SourceStatus::AccessMap &value) { model.sources().setAccess(value); }
    static void setEnabled(AppModel &model, const AppModel::SourceSet &value) { model.sources().setEnabled(value); }
    static void setCounts(AppModel &model, const SourceStatus::CountMap &value) { model.sources().setCounts(value); }
    static void setBusy(AppModel &model, const AppModel::SourceSet &value) { model.sources().setBusy(value); }
    static void setRefreshNote(AppModel &model, const std::optional<RefreshNote> &value) { model.sources().setRefreshNote(value); }
    static void setNow(AppModel &model, const Date &value) { model.time().setNow(value); }
    static void setWaitingForDisk(AppModel &model, const AppModel::SourceSet &value) { model.sources().setWaitingForDisk(value); }
    static void setNeedsAccess(AppModel &model, const AppModel::SourceSet &value) { model.sources().setNeedsAccess(value); }
    static void setAccounts(AppModel &model, const LinkedAccounts &value) { model.sources().setAccounts(value); }
    static void setWhyNone(AppModel &model, const SourceStatus::ReasonMap &value) { model.sources().setWhyNone(value); }
    static void setZoneID(AppModel &model, const std::optional<QString> &value) { model.time().setZoneID(value); }
    static void setRecentZones(AppModel &model, const QStringList &value) { model.time().setRecentZones(value); }
    static void setHomeCards(AppModel &model, const HomeLayout::CardList &value) { model.home().setHomeCards(value); }
    static void setSideApps(AppModel &model, const SideLayout &value) { model.sidebar().setSideApps(value); }

    static void setProjects(ProjectBook &book, const ProjectBook::Projects &value) { book.setProjects(value); }
    static void setProjectCounts(ProjectBook &book, const ProjectBook::IDCounts &value) { book.setProjectCounts(value); }
    static void setPlans(PlanRunner &runner, const PlanRunner::Plans &value) { runner.setPlans(value); }
    static void setRunningPlan(PlanRunner &runner, const std::optional<QString> &value) { runner.setRunningPlan(value); }
    static void setCloudHold(PhoneSync &sync, const std::optional<CloudHold> &value) { sync.setCloudHold(value); }
};
