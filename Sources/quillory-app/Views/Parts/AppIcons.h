#pragma once

#include <QIcon>
#include <QString>

#include <optional>

// Apps by bundle identifier as the pages show them: installed or not, their names and icons.
// The platform's own apps, which this port provides itself, are named from the source catalogue
// and drawn as their marks; so is every app that has no icon here. Main thread only.
namespace AppIcons {

bool isInstalled(const QString &bundleID);
// The app's display name without a trailing ".app": the catalogue's or the platform's for the
// platform's own apps, the demo machine's for its outside apps, else the desktop entry's, else
// NamedApps::readable of the identifier; none when the app is not installed.
std::optional<QString> name(const QString &bundleID);
// The app's icon; for an Office app that is not installed, the icon of its document type. An
// icon found is kept for the rest of the run. Without one, the maker's music app shows the
// picture it carries and any other app its drawn mark (Mark::of), asked again every time.
QIcon icon(const QString &bundleID);

} // namespace AppIcons
