#pragma once

#include "Index/Project.h"

#include <QPointer>

class PrivacyGate;
class ProjectBook;
class QMimeData;

// The row of one project in the sidebar: its name and symbol, and the target of drops that add
// items, links, files or text to the project. The sidebar list draws it and keeps `targeted`.
class ProjectDropRow {
public:
    ProjectDropRow(ProjectBook &projects, const PrivacyGate &privacy, Project project);

    QString label() const { return project.name; }
    // "lock" while the project is marked private, else "rectangle.stack".
    QString symbol() const;

    // Whether a drag carries one of the types the row takes: an item of ours, addresses, text.
    static bool accepts(const QMimeData &data);
    // Hands what was dropped to the project; no when the drop is refused.
    bool drop(const QMimeData &data) const;

private:
    QPointer<ProjectBook> projects;
    QPointer<const PrivacyGate> privacy;
    Project project;
};
