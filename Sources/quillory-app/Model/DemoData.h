#pragma once

#include "Connectors/LinkedAccounts.h"
#include "Index/Projects.h"
#include "Model/Item.h"
#include "Model/NamedApp.h"
#include "Model/Source.h"

#include <QList>
#include <QStringList>

class Index;
class SideLayouts;

// What a demo run seeds: the fictional items of every source, their attachment files, the
// demo projects with a plan awaiting review, the sidebar folders, the linked accounts and the
// outside apps the demo machine has.
// The model asks for each at its step of start-up; the base answers with nothing at all.
class DemoData {
public:
    virtual ~DemoData() = default;

    // The demo attachment files, written into the temporary folder when missing.
    virtual void writeFiles() const {}
    virtual QList<Item> items(Source) const { return {}; }
    // Creates the demo projects, their members and one plan when the index holds no project.
    virtual void seedProjects(Index &) const {}
    // Puts the demo folders into the project and app layouts of the sidebar.
    virtual void seedSidebar(SideLayouts &) const {}
    virtual LinkedAccounts accounts() const { return {}; }
    // The apps of other makers the demo machine has, with their names and marks, in the order
    // Home and Connections list them.
    virtual QList<NamedApp> outsideApps() const { return {}; }
    // What a project saves in place of Safari's front window.
    virtual QList<::Projects::Tab> safariTabs() const { return {}; }

    // The demo items the app model marks private at start, in the order it marks them.
    static const QStringList &privateIDs();
};
