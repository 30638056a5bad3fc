#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The installed shortcuts by name, each a workflow dictionary, in one property-list file in the
// platform data folder. Adding replaces the whole file through a rename, under a lock file, so
// a reader never sees half a library and two imports never lose each other's shortcut.
namespace ShortcutLibrary {

QString path();
// The names, sorted. Throws ToolError when the library exists but cannot be read.
QStringList names();
std::optional<QVariantMap> find(const QString &name);
// Adds the shortcut, replacing one of the same name.
void add(const QString &name, const QVariantMap &workflow);

}
