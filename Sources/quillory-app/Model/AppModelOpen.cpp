// The user's list of added apps.

#include "Model/AppModel.h"

#include "BundleInfo.h"
#include "Defaults.h"
#include "Model/OpenOnlyApp.h"
#include "Workspace.h"

#include <algorithm>

namespace {

const QString addedKey = QStringLiteral("apps.added");

} // namespace

void AppModel::addApps()
{
    // Without a chooser set there is nobody to ask, and the list stays as it is.
    if (!chooseApps)
        return;
    const AppPanel panel{QStringLiteral("Add apps to Quillory"), QStringLiteral("Pick the apps you want one click away."),
                         QStringLiteral("Add"), Workspace::current().apps()};
    const std::optional<QList<Workspace::App>> chosen = chooseApps(panel);
    // No answer is not the same as an empty pick: it returns before anything is stored.
    if (!chosen)
        return;
    const QString self = BundleInfo::text(QStringLiteral("CFBundleIdentifier")).value_or(QString());
    for (const Workspace::App &app : *chosen) {
        const bool openOnly = std::any_of(OpenOnlyApp::all().cbegin(), OpenOnlyApp::all().cend(),
                                          [&](const OpenOnlyApp &only) { return only.bundleID == app.bundleID; });
        // The list is read afresh for each app, and setAddedApps below has already grown it, so an
        // app picked twice is added once. Apps without an identifier, this app itself and those in
        // OpenOnlyApp are passed over.
        if (app.bundleID.isEmpty() || app.bundleID == self || addedApps().contains(app.bundleID) || openOnly)
            continue;
        setAddedApps(addedApps() + QStringList{app.bundleID});
    }
    if (!demo())
        userDefaults->set(addedKey, addedApps());
}

void AppModel::removeApp(const QString &bundleID)
{
    QStringList kept = addedApps();
    kept.removeAll(bundleID);
    setAddedApps(kept);
    // In the demo the list changes for this run only and the stored one is left alone.
    if (!demo())
        userDefaults->set(addedKey, addedApps());
}
