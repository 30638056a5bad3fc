#pragma once

#include "Connectors/Access.h"
#include "Connectors/LinkedAccounts.h"
#include "Date.h"
#include "Model/Observed.h"
#include "Model/RefreshNote.h"
#include "Model/Source.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Defaults;

// Where each of the user's apps stands: connected or not, access, counts, reads under way and
// waiting, the internet accounts that feed them, and the app lists the sidebar and Home derive
// from all of it. The model's import, launch and connect code keeps it.
class SourceStatus : public QObject {
    Q_OBJECT
public:
    using AccessMap = QHash<Source, Access>;
    using SourceSet = QSet<Source>;
    using CountMap = QHash<Source, int>;
    using ReasonMap = QHash<Source, QString>;

    SourceStatus(bool demo, Defaults &defaults, QObject *parent = nullptr);

    // The connected, counted, granted apps that hold nothing and are not being read.
    QList<Source> emptyApps() const;
    // The connected apps the sidebar lists.
    QList<Source> sidebarApps() const;
    // When each source's last successful read ended.
    const QHash<Source, Date> &lastImport() const { return lastImports; }
    // The connected sources whose last successful read found items.
    const SourceSet &readInFull() const { return fullyRead; }

    Q_PROPERTY(QList<Source> emptyApps READ emptyApps NOTIFY emptyAppsChanged)
    Q_PROPERTY(QList<Source> sidebarApps READ sidebarApps NOTIFY sidebarAppsChanged)

signals:
    void emptyAppsChanged();
    void sidebarAppsChanged();

    // Observed fields. The model sets them; whether the sidebar hides empty apps is the user's
    // choice, which views make directly.
    QUILLORY_OBSERVED_PRIVATE(AccessMap, access, setAccess);
    QUILLORY_OBSERVED_PRIVATE(SourceSet, enabled, setEnabled);
    QUILLORY_OBSERVED_PRIVATE(CountMap, counts, setCounts);
    QUILLORY_OBSERVED_PRIVATE(SourceSet, busy, setBusy);
    QUILLORY_OBSERVED_CUSTOM(bool, hideEmptyApps, setHideEmptyApps) = true;
    QUILLORY_OBSERVED_PRIVATE(std::optional<RefreshNote>, refreshNote, setRefreshNote);
    QUILLORY_OBSERVED_CUSTOM_PRIVATE(SourceSet, waitingForDisk, setWaitingForDisk);
    QUILLORY_OBSERVED_PRIVATE(SourceSet, needsAccess, setNeedsAccess);
    QUILLORY_OBSERVED_PRIVATE(LinkedAccounts, accounts, setAccounts);
    QUILLORY_OBSERVED_PRIVATE(ReasonMap, whyNone, setWhyNone);
    QUILLORY_OBSERVED_PRIVATE(SourceSet, readAgainAfter, setReadAgainAfter);

private:
    friend class AppModel;
    friend struct ModelSeam;

    const bool demo;
    Defaults &defaults;
    QHash<Source, Date> lastImports;
    SourceSet fullyRead;
};
