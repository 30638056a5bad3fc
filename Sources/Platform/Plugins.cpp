/*
 * Searches a list of folders for a plugin library and loads it into the process, throwing a
 * TextError when it is in none of them or will not load.
 */
#include "Plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

QStringList Plugins::folders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(program + QStringLiteral("/../lib")), program};
}

Plugins::Loaded Plugins::load(const QString &file, const QStringList &folders, const std::function<void()> &loading)
{
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!QFileInfo(path).isFile())
            continue;
        if (loading)
            loading();
        // The loader keeps the library loaded and its one instance for the rest of the process.
        QPluginLoader loader(path);
        // Resolving every symbol now makes a missing one fail the load with an error text instead
        // of ending the process at a later call.
        loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (QObject *made = loader.instance())
            return {path, made};
        // A file that is found but does not load ends the search; later folders are not tried.
        throw TextError(path + QStringLiteral(" cannot be loaded: ") + loader.errorString());
    }
    throw TextError(QStringLiteral("no %1 in %2").arg(file, folders.join(QStringLiteral(" or "))));
}
