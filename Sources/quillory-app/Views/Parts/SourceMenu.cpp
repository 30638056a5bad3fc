/*
 * Builds the entries of an app's menu, in a long and a short form, from the connected state at the
 * moment entries() is called. The actions hold the addresses of the shared objects and a copy of
 * the source, not the menu object: they can outlive the menu, but not the objects it was given.
 * Reading again and switching go through the two static functions, which start a task on the
 * queue; the other actions call their object directly.
 */
#include "Views/Parts/SourceMenu.h"

#include "MainTask.h"
#include "Model/ItemActions.h"
#include "Model/Navigation.h"
#include "Model/SourceControl.h"
#include "Model/SourceStatus.h"
#include "TaskQueue.h"
#include "Views/Parts/MenuTexts.h"

std::function<void()> SourceMenuTail::readingAgain(SourceControl &control, TaskQueue &tasks, Source source)
{
    return [control = &control, tasks = &tasks, source] {
        tasks->start([control, source]() -> MainTask {
            // The captures live in the lambda and not in the coroutine's frame, so they are read
            // before the co_await only; the task being waited for is a local and stays in the
            // frame.
            QCoro::Task<> reading = control->readAgain(source);
            co_await std::move(reading);
        });
    };
}

std::function<void()> SourceMenuTail::connecting(SourceControl &control, TaskQueue &tasks, Source source, bool on)
{
    // The wanted state is fixed when the action is made, not read at the click.
    return [control = &control, tasks = &tasks, source, on] {
        tasks->start([control, source, on]() -> MainTask {
            QCoro::Task<> setting = control->setConnected(source, on);
            co_await std::move(setting);
        });
    };
}

namespace {

// The switch entry: the opposite of the connected state as seen when the menu was built.
MenuEntry switching(SourceControl &control, const SourceStatus &sources, TaskQueue &tasks, Source source)
{
    // Label and action come from this one reading, so the entry does what it says even if the
    // state changes while the menu is open.
    const bool connected = sources.enabled().contains(source);
    const QString app = appName(source);
    return MenuEntry::item(connected ? MenuTexts::switchOff(app) : MenuTexts::switchOn(app), SourceMenuTail::connecting(control, tasks, source, !connected));
}

} // namespace

// Copying the parts copies references; the objects behind them must outlive this menu and its
// actions.
SourceMenu::SourceMenu(const Parts &parts, Source source) : parts(parts), source(source) {}

QList<MenuEntry> SourceMenu::entries() const
{
    // A local copy, so that the lambdas below capture the value and not `this`.
    const Source source = this->source;
    const QString app = appName(source);
    const bool connected = parts.sources.enabled().contains(source);
    // Makes an action that selects a pane and then empties the search.
    auto showing = [navigation = &parts.navigation](Pane pane) {
        return [navigation, pane] {
            navigation->setSelection(pane);
            navigation->setSearch(QString());
        };
    };
    return {
        MenuEntry::item(MenuTexts::openApp(app), [actions = &parts.actions, source] { actions->open(bundleID(source)); }),
        MenuEntry::item(MenuTexts::showInQuillory(), showing(Pane::app(source)), connected),
        MenuEntry::item(MenuTexts::readAgain(), SourceMenuTail::readingAgain(parts.control, parts.tasks, source), connected),
        MenuEntry::separator(),
        MenuEntry::item(MenuTexts::connections(), showing(Pane{Pane::Kind::connections})),
        MenuEntry::item(MenuTexts::allowInSystemSettings(), [control = &parts.control, source] { control->openSettings(source); }),
        MenuEntry::separator(),
        switching(parts.control, parts.sources, parts.tasks, source),
    };
}

SourceMenuTail::SourceMenuTail(SourceControl &control, const SourceStatus &sources, TaskQueue &tasks, Source source)
    : control(control), sources(sources), tasks(tasks), source(source)
{
}

QList<MenuEntry> SourceMenuTail::entries() const
{
    const bool connected = sources.enabled().contains(source);
    return {
        MenuEntry::item(MenuTexts::readAppAgain(appName(source)), readingAgain(control, tasks, source), connected),
        switching(control, sources, tasks, source),
    };
}
