// Undo: registering steps on the window's undo manager, and one step for a run of edits.
#include "Model/AppModel.h"

#include "UndoManager.h"

#include <QScopeGuard>

void AppModel::undoable(const QString &name, UndoTarget *target, std::function<void()> action)
{
    UndoManager *manager = undo.data();
    if (!manager || undoQuiet > 0)
        return;
    if (undoSteps == 1) {
        // The group opens with its first step, so a run that registers nothing leaves none.
        manager->beginUndoGrouping();
        undoSteps = 2;
    }
    // The manager may outlive the model; a step whose model is gone does nothing.
    const QPointer<AppModel> self(this);
    manager->registerUndo(target ? static_cast<const void *>(target) : static_cast<const void *>(this),
                          [self, action = std::move(action)] {
                              if (self)
                                  action();
                          });
    // A step registered while another is undone or redone is its reverse and keeps its name.
    if (!manager->isUndoing() && !manager->isRedoing())
        manager->setActionName(name);
}

void AppModel::asOneStep(const std::function<void()> &body)
{
    const QPointer<UndoManager> manager = undo;
    if (!manager || manager->groupingLevel() != 0 || undoQuiet > 0 || undoSteps != 0) {
        body();
        return;
    }
    const bool byEvent = manager->groupsByEvent();
    manager->setGroupsByEvent(false);
    undoSteps = 1;
    // Closes the group and gives the manager back its grouping however the body ends.
    const auto close = qScopeGuard([&] {
        if (manager) {
            if (undoSteps == 2)
                manager->endUndoGrouping();
            manager->setGroupsByEvent(byEvent);
        }
        undoSteps = 0;
    });
    body();
}

void AppModel::quietly(const std::function<void()> &body)
{
    ++undoQuiet;
    const auto lower = qScopeGuard([this] { --undoQuiet; });
    body();
}

bool AppModel::undoOnTop(const UndoTarget *target)
{
    UndoManager *manager = undo.data();
    if (!manager || !manager->canUndo() || !manager->undoActsOn(target))
        return false;
    manager->undo();
    return true;
}

void AppModel::forget(const UndoTarget *target)
{
    if (undo)
        undo->removeAllActions(target);
}
