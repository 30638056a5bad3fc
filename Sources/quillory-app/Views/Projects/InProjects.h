#pragma once

#include "Index/Project.h"
#include "Model/Item.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class QHBoxLayout;
class SectionHead;

// The block under an item in its detail pane that names the projects holding the item, one
// chip each; a chip opens its project's page. Private projects count only while the unlock
// runs. Shows nothing at all when no project is left. Worked out again when the index, the
// private marks or the unlock change.
class InProjects final : public QWidget {
    Q_OBJECT

public:
    InProjects(AppModel &model, Item item, QWidget *parent = nullptr);

    // The projects the block lists, in the order the index gives their memberships.
    static QList<Project> projects(const AppModel &model, const Item &item);
    // Opens the project's page, clearing the search.
    static void open(AppModel &model, const Project &project);

    QList<Project> shown() const { return listed; }

private:
    void refresh();

    QPointer<AppModel> model;
    Item item;
    SectionHead *head;
    QWidget *chips;
    QHBoxLayout *chipRow;
    QList<Project> listed;
    bool drawn = false;
};
