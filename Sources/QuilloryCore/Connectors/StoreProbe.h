#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A diagnostic dump of the private stores of Freeform, News and Journal and of the shortcuts
// tool databases, as plain lines: which files there are, their sizes and first bytes, the
// tables of their databases with row counts and, for tables with promising names, columns, and
// samples of Freeform's board data. It only reads; every failure becomes a line or no line.
namespace StoreProbe {

struct Root {
    QString label;
    QStringList subPaths; // under the Library folder
};

const QList<Root> &roots();
// Table names whose columns are worth listing.
const QRegularExpression &interesting();
inline const QStringList shortcutsFolders{QStringLiteral("Shortcuts/ToolKit"), QStringLiteral("Group Containers/group.com.apple.shortcuts"),
                                          QStringLiteral("Shortcuts")};

// The whole survey: the containers, then journalTools(), blobs() and boardShape().
QStringList run();
// The shortcuts tool databases and their values that mention Journal.
QStringList journalTools();
// The first bytes of Freeform's data columns.
QStringList blobs();
// How Freeform stores board identifiers and times.
QStringList boardShape();

}
