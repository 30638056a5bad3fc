#include "Checks/CheckLauncher.h"

#include "BundleInfo.h"
#include "Checks/CheckStyle.h"
#include "Checks/WindowFinder.h"
#include "Model/CheckEnd.h"
#include "Model/CheckOutput.h"
#include "Model/PhoneSync.h"

namespace {

// Starts the check's task; false when the check is not built, after ending the run.
bool launch(AppModel &model, const CheckLauncher::Entries &entries, const CheckStyle &style)
{
    const auto entry = entries.constFind(style.name);
    if (entry == entries.constEnd()) {
        CheckOutput::line(QStringLiteral("FAIL ") + style.option + QStringLiteral(" is not built"));
        CheckEnd::request(1);
        return false;
    }
    // The main window comes after the model: numbering now sees it made.
    WindowFinder::follow();
    model.tasks().start([&model, run = *entry] { return run(model); });
    return true;
}

} // namespace

void CheckLauncher::start(AppModel &model, const Entries &entries, const std::function<void()> &followMenus)
{
    const LaunchOptions &options = model.options();
    if (!options.demo) {
        followMenus();
        // The live checks touch the user's real Freeform, so a released build never runs them.
        if (BundleInfo::text(QStringLiteral("QuilloryChannel")) == QStringLiteral("release"))
            return;
        for (const CheckStyle &style : CheckStyle::all()) {
            if (style.mode == CheckStyle::Mode::live && style.given(options) && !launch(model, entries, style))
                return;
        }
        return;
    }
    bool following = false;
    for (const CheckStyle &style : CheckStyle::all()) {
        if (style.mode != CheckStyle::Mode::demo)
            continue;
        if (!following && style.order > CheckStyle::menusAfter) {
            followMenus();
            following = true;
        }
        if (style.given(options) && !launch(model, entries, style))
            return;
    }
    if (!following)
        followMenus();
}

std::optional<CheckLauncher::Refusal> CheckLauncher::refusal(const LaunchOptions &options)
{
    if (options.demo)
        return std::nullopt;
    for (const CheckStyle &style : CheckStyle::all()) {
        if (style.mode == CheckStyle::Mode::demo && style.given(options))
            return Refusal{QStringLiteral("FAIL ") + style.option + QStringLiteral(" runs only with --demo"), 1};
    }
    // The cloud check refuses the way it refuses a build that may not send: status 2.
    if (const std::optional<QString> cloud = PhoneSync::demoOnlyRefusal(options))
        return Refusal{*cloud, 2};
    return std::nullopt;
}
