#pragma once

#include "Index/Project.h"
#include "Model/Item.h"

#include <QWidget>

class ModelChanges;
class Navigation;
class PrivacyGate;
class ProjectBook;
class QHBoxLayout;
class SectionHead;

// The block under an item in its detail pane that names the projects holding the item, one
// chip each; a chip opens its project's page. Private projects count only while the unlock
// runs. Shows nothing at all when no project is left. Worked out again when the index, the
// private marks or the unlock change.
class InProjects final : public QWidget {
    Q_OBJECT

public:
    // What the row reads and where a chip goes.
    struct Parts {
        ProjectBook &projects;
        PrivacyGate &privacy;
        Navigation &navigation;
        ModelChanges &changes;
    };

    InProjects(const Parts &parts, Item item, QWidget *parent = nullptr);

    // The projects the block lists, in the order the index gives their memberships.
    static QList<Project> projects(const Parts &parts, const Item &item);
    // Opens the project's page, clearing the search.
    static void open(Navigation &navigation, const Project &project);

    QList<Project> shown() const { return listed; }

private:
    void refresh();

    const Parts parts;
    Item item;
    SectionHead *head;
    QWidget *chips;
    QHBoxLayout *chipRow;
    QList<Project> listed;
    bool drawn = false;
};
