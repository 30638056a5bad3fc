#pragma once

#include "TextError.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The program's own plugins: libraries loaded into the process on first use, so that a run that
// never needs one maps none of its libraries.
namespace Plugins {

// The folders a plugin is looked for in, in order: "lib" beside the program's folder (the build
// tree's bin and lib, an install root's version folder), then the program's own folder.
QStringList folders();

struct Loaded {
    QString path;
    QObject *instance;
};
// The one instance of the plugin file from the first of the folders that holds it, kept loaded
// for the rest of the process; `loading` runs once the file is found, before it is loaded.
// Throws a TextError saying which file failed and why, or where none was found.
Loaded load(const QString &file, const QStringList &folders, const std::function<void()> &loading = {});

// The same instance, as the interface the plugin must give: a TextError "<path> is not <what>"
// when it gives another.
template <class Interface>
Interface &instance(const QString &file, const QStringList &folders, const QString &what,
                    const std::function<void()> &loading = {})
{
    const Loaded loaded = load(file, folders, loading);
    if (auto *made = qobject_cast<Interface *>(loaded.instance))
        return *made;
    throw TextError(loaded.path + QStringLiteral(" is not ") + what);
}

} // namespace Plugins
