#pragma once

#include "Model/FolderPrompt.h"
#include "Model/Observed.h"
#include "Model/SideLayout.h"
#include "Model/SideSection.h"
#include "Model/Source.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Index;
class ProjectBook;
struct LaunchOptions;

// The sidebar's arrangement: what each arrangeable section holds and shows, the one path by which
// its layout changes, is stored and, in a live demo run, traced, the pending folder prompt and
// whether the sidebar shows at all.
class SideLayouts : public QObject {
    Q_OBJECT
public:
    // The apps the sidebar lists now; the model sets it.
    using ListedApps = std::function<QList<Source>()>;
    // An edit of a section's layout, given the layout to change in place and every key the
    // section may hold.
    using SideEdit = std::function<void(SideLayout &layout, const QStringList &all)>;
    // Whether a stored edit of a layout prints its rows in a demo run with --live: a user's edit
    // does, the demo's own seeding at start does not.
    enum class SideTrace : quint8 { printed, quiet };

    SideLayouts(Index &index, const LaunchOptions &options, const ProjectBook &book, ListedApps listedApps,
                QObject *parent = nullptr);

    // sideProjects or sideApps; views redraw on their change signals.
    const SideLayout &sideLayout(SideSection section) const;
    // Every key the section may hold: each source, connected or not, or each project id.
    QStringList sideAll(SideSection section) const;
    // The keys the sidebar shows now: the listed apps, or the projects the unlock allows.
    QSet<QString> sideVisible(SideSection section) const;
    // Reads both layouts again as the index holds them; throws IndexError, changing neither, when
    // one cannot be read.
    void readSideLayouts();
    // The section's rows as the sidebar shows them; the positions moveSide counts.
    QList<SideLayout::Row> sideRows(SideSection section) const;
    // The one way a layout changes: applies the edit to a copy, prunes it and, when that
    // differs from the layout, shows it and stores it. A demo run with --live prints the rows.
    void editSide(SideSection section, const SideEdit &edit, SideTrace trace = SideTrace::printed);
    // The list's move action: the row at the lowest position of `from` goes to the drop
    // position `to`, counted among the rows before the move. One row moves per call.
    void moveSide(SideSection section, const QList<qsizetype> &from, qsizetype to);
    void setFolderOpen(SideSection section, const QString &key, bool open);

    QUILLORY_OBSERVED(bool, sidebarShown, setSidebarShown) = true;
    QUILLORY_OBSERVED_PRIVATE(SideLayout, sideProjects, setSideProjects);
    QUILLORY_OBSERVED_PRIVATE(SideLayout, sideApps, setSideApps);
    QUILLORY_OBSERVED(std::optional<FolderPrompt>, folderPrompt, setFolderPrompt);

private:
    friend struct ModelSeam;

    Index &index;
    const LaunchOptions &options;
    const ProjectBook &book;
    ListedApps listedApps;
};
