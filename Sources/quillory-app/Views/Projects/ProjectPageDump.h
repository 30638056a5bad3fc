#pragma once

#include <QJsonObject>
#include <QString>

class ProjectPage;

// What the project page shows for a search, for a reference file: the placeholder, or the
// title, subtitle and toolbar, the search row, the empty panel or the no-match line, Up next,
// each app's section with its rows' lines, and the suggestions with theirs.
QJsonObject dump(const ProjectPage &page, const QString &query);
