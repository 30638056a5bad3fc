#pragma once

#include <QIcon>
#include <QString>

#include <optional>

// Apps by bundle identifier as the pages show them: installed or not, their names and icons.
// The platform's own apps, which this port provides itself, are named from the source catalogue
// and drawn as their marks. Main thread only.
namespace AppIcons {

bool isInstalled(const QString &bundleID);
// The app's display name without a trailing ".app"; none when the app is not installed.
std::optional<QString> name(const QString &bundleID);
// The app's icon; for an Office app that is not installed, the icon of its document type; null
// when there is neither. An icon found is kept for the rest of the run; a miss is asked again.
QIcon icon(const QString &bundleID);

} // namespace AppIcons
