/*
 * Folds bursts of model changes into single menu refills. follow connects the model's signals to a
 * throwaway watch object; the first signal marks it fired, and after the delay fill emits refill
 * on the shared object and follow sets up a new watch.
 */
#include "Model/MenuSync.h"

#include "Clock.h"
#include "Model/AppModel.h"
#include "Model/HomeLayout.h"
#include "Model/Keys.h"
#include "Model/Navigation.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"

MenuSync &MenuSync::shared()
{
    static MenuSync *sync = new MenuSync;
    return *sync;
}

void MenuSync::fill()
{
    emit shared().refill();
}

void MenuSync::follow(AppModel &model)
{
    // One watch: the first change ends it, so later changes in the wait fold into one refill.
    auto *watch = new QObject(&model);
    const auto changed = [watch, &model] {
        // deleteLater leaves the watch connected until the event loop gets to it, so a second
        // signal before then has to be turned away here, or it would start a second chain of
        // watches.
        if (watch->property("fired").toBool())
            return;
        watch->setProperty("fired", true);
        watch->deleteLater();
        Clock::current().after(delay, &model, [&model] {
            // Refilling comes before watching again, so a change signalled during the refill
            // itself doesn't start another.
            fill();
            follow(model);
        });
    };
    QObject::connect(&model.keys(), &Keys::mapChanged, watch, changed);
    QObject::connect(&model, &AppModel::hiddenChanged, watch, changed);
    QObject::connect(&model.sources(), &SourceStatus::enabledChanged, watch, changed);
    QObject::connect(&model.sidebar(), &SideLayouts::sidebarShownChanged, watch, changed);
    QObject::connect(&model.home(), &HomeLayout::customizingHomeChanged, watch, changed);
    // canGoBack and canGoForward read the history and the current place.
    QObject::connect(&model.navigation(), &Navigation::historyChanged, watch, changed);
    QObject::connect(&model.navigation(), &Navigation::selectionChanged, watch, changed);
    QObject::connect(&model.navigation(), &Navigation::searchChanged, watch, changed);
}

#include "moc_MenuSync.cpp"
