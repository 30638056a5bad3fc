#include "Views/Parts/SourceMenu.h"

#include "MainTask.h"
#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/MenuTexts.h"

std::function<void()> SourceMenuTail::readingAgain(const QPointer<AppModel> &model, Source source)
{
    return [model, source] {
        if (!model)
            return;
        model->tasks().start([model = model.data(), source]() -> MainTask {
            QCoro::Task<> reading = model->readAgain(source);
            co_await std::move(reading);
        });
    };
}

namespace {

// The switch entry: the opposite of the connected state as seen when the menu was built.
MenuEntry switching(const QPointer<AppModel> &model, Source source)
{
    const bool connected = model->sources().enabled().contains(source);
    const QString app = appName(source);
    return MenuEntry::item(connected ? MenuTexts::switchOff(app) : MenuTexts::switchOn(app), [model, source, on = !connected] {
        if (!model)
            return;
        model->tasks().start([model = model.data(), source, on]() -> MainTask {
            QCoro::Task<> setting = model->setConnected(source, on);
            co_await std::move(setting);
        });
    });
}

} // namespace

SourceMenu::SourceMenu(AppModel &model, Source source) : model(&model), source(source) {}

QList<MenuEntry> SourceMenu::entries() const
{
    if (!model)
        return {};
    const QPointer<AppModel> to = model;
    const Source source = this->source;
    const QString app = appName(source);
    const bool connected = model->sources().enabled().contains(source);
    auto showing = [to](Pane pane) {
        return [to, pane] {
            if (!to)
                return;
            to->navigation().setSelection(pane);
            to->navigation().setSearch(QString());
        };
    };
    return {
        MenuEntry::item(MenuTexts::openApp(app), [to, source] {
            if (to)
                to->actions().open(bundleID(source));
        }),
        MenuEntry::item(MenuTexts::showInQuillory(), showing(Pane::app(source)), connected),
        MenuEntry::item(MenuTexts::readAgain(), SourceMenuTail::readingAgain(to, source), connected),
        MenuEntry::separator(),
        MenuEntry::item(MenuTexts::connections(), showing(Pane{Pane::Kind::connections})),
        MenuEntry::item(MenuTexts::allowInSystemSettings(), [to, source] {
            if (to)
                to->openSettings(source);
        }),
        MenuEntry::separator(),
        switching(to, source),
    };
}

SourceMenuTail::SourceMenuTail(AppModel &model, Source source) : model(&model), source(source) {}

QList<MenuEntry> SourceMenuTail::entries() const
{
    if (!model)
        return {};
    const bool connected = model->sources().enabled().contains(source);
    return {
        MenuEntry::item(MenuTexts::readAppAgain(appName(source)), readingAgain(model, source), connected),
        switching(model, source),
    };
}
