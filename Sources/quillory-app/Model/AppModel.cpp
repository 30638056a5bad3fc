#include "Model/AppModel.h"

#include "Defaults.h"
#include "EventStore.h"
#include "Model/Handles.h"
#include "Model/Keys.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

AppModel *AppModel::current()
{
    return currentModel.data();
}

AppModel::AppModel(const LaunchOptions &options) : AppModel(options, Environment()) {}

AppModel::AppModel(const LaunchOptions &options, Environment environment) : launchOptions(options)
{
    // The derived app lists follow every field they read.
    for (auto signal : {&AppModel::enabledChanged, &AppModel::countsChanged, &AppModel::accessChanged, &AppModel::busyChanged}) {
        connect(this, signal, this, &AppModel::emptyAppsChanged);
        connect(this, signal, this, &AppModel::sidebarAppsChanged);
    }
    connect(this, &AppModel::hideEmptyAppsChanged, this, &AppModel::sidebarAppsChanged);
    start(environment);
}

AppModel::~AppModel()
{
    // Tasks hold the model: they go first, before the index and the rest they use.
    taskQueue.reset();
    indexFile.reset();
    if (standInPath) {
        // A temporary index promised that nothing is kept after quitting.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(*standInPath + QLatin1String(suffix));
    }
}

// ---- Setters with side effects ----

void AppModel::setHideEmptyApps(const bool &value)
{
    assign(hideEmptyAppsValue, value, &AppModel::hideEmptyAppsChanged);
    if (!demo())
        userDefaults->set(QStringLiteral("sidebar.hideEmpty"), value);
}

void AppModel::setWaitingForDisk(const SourceSet &value)
{
    assign(waitingForDiskValue, value, &AppModel::waitingForDiskChanged);
    if (demo())
        return;
    QStringList keys;
    for (Source source : value)
        keys.append(rawValue(source));
    std::sort(keys.begin(), keys.end());
    userDefaults->set(QStringLiteral("connect.waiting"), keys);
}

// ---- Counts and app lists ----

void AppModel::refreshCounts()
{
    const QStringList handles(privateHandles().cbegin(), privateHandles().cend());
    for (Source source : SourceInfo::allCases()) {
        const int total = index().count(source);
        int count = total;
        if (!privateIDs().isEmpty()) {
            QSet<QString> hidden;
            const QString prefix = rawValue(source) + QLatin1Char(':');
            QJsonArray marked;
            for (const QString &id : privateIDs()) {
                if (id.startsWith(prefix))
                    marked.append(id);
            }
            // A mark lowers the count only while the index still holds its item.
            if (!marked.isEmpty()) {
                const QString list = QString::fromUtf8(QJsonDocument(marked).toJson(QJsonDocument::Compact));
                for (const Item &item : index().items("id IN (SELECT value FROM json_each(?))", {list}))
                    hidden.insert(item.id);
            }
            if (!handles.isEmpty()) {
                for (const Item &item : index().itemsSharing(handles, source))
                    hidden.insert(item.id);
            }
            count = std::max(0, total - int(hidden.size()));
        }
        CountMap next = counts();
        next.insert(source, count);
        setCounts(next);
    }
}

void AppModel::reloadPrivate()
{
    try {
        setPrivateIDs(index().privateIDs());
        const QSet<QString> handles = index().privateHandles();
        setPrivateHandles(handles);
        setPrivateKeys(Handles::keys(QStringList(handles.cbegin(), handles.cend())));
    } catch (const IndexError &error) {
        // Showing what may be private is worse than showing stale marks: keep the marks held.
        qCCritical(IndexOpener::log()).noquote() << "private marks unreadable:" << error.description();
        setProblem(QStringLiteral("Quillory could not read its private marks (") + error.description() +
                   QStringLiteral(")."));
    }
}

QList<Source> AppModel::emptyApps() const
{
    QList<Source> empty;
    for (Source source : SourceInfo::allCases()) {
        if (enabled().contains(source) && counts().value(source, -1) == 0
            && access().value(source, Access::notAsked) == Access::granted && !busy().contains(source))
            empty.append(source);
    }
    return empty;
}

QList<Source> AppModel::sidebarApps() const
{
    const QList<Source> empty = hideEmptyApps() ? emptyApps() : QList<Source>();
    QList<Source> listed;
    for (Source source : SourceInfo::allCases()) {
        if (enabled().contains(source) && !empty.contains(source))
            listed.append(source);
    }
    return listed;
}

size_t qHash(const AppModel::Place &place, size_t seed) noexcept
{
    return qHashMulti(seed, place.pane, place.query);
}
