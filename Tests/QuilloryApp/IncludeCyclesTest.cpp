// The application's folders, and the page families inside Views, include each other one way only:
// read from every #include "..." of the sources, no group of them reaches itself again.
#include "Support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// The unit a file (its path below the sources) belongs to; empty for none.
using UnitOf = std::function<QString(const QStringList &parts)>;

QString folderOf(const QStringList &parts)
{
    return parts.size() > 1 ? parts.first() : QString();
}

QString familyOf(const QStringList &parts)
{
    return parts.size() > 2 && parts.first() == QLatin1String("Views") ? QStringLiteral("Views/") + parts.at(1) : QString();
}

struct Graph {
    // unit -> units it includes
    QHash<QString, QSet<QString>> edges;
    // (from, to) -> "file -> include" lines
    QHash<QPair<QString, QString>, QStringList> why;
};

// Every quoted include of the tree that names one of its own files, seen beside the including
// file first and then from the top of the tree, as the compiler looks.
Graph graph(const QString &root, const UnitOf &unitOf)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    Graph made;
    const QDir top(root);
    QDirIterator files(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString from = unitOf(top.relativeFilePath(path).split(u'/'));
        if (from.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (QRegularExpressionMatchIterator found = include.globalMatch(text); found.hasNext();) {
            const QString named = found.next().captured(1);
            QString target;
            for (const QString &base : {QFileInfo(path).absolutePath(), root}) {
                const QString candidate = QDir::cleanPath(base + u'/' + named);
                if (QFileInfo(candidate).isFile() && candidate.startsWith(top.absolutePath() + u'/')) {
                    target = candidate;
                    break;
                }
            }
            if (target.isEmpty())
                continue;
            const QString to = unitOf(top.relativeFilePath(target).split(u'/'));
            if (to.isEmpty() || to == from)
                continue;
            made.edges[from].insert(to);
            made.why[{from, to}].append(top.relativeFilePath(path) + QStringLiteral(" -> ") + named);
        }
    }
    return made;
}

// The groups of units that reach each other (strongly connected, more than one unit), each
// sorted, in order.
QList<QStringList> cycles(const Graph &graph)
{
    QHash<QString, int> index, low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QStringList> groups;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &unit) {
        index[unit] = low[unit] = next++;
        stack.append(unit);
        onStack.insert(unit);
        for (const QString &to : graph.edges.value(unit)) {
            if (!index.contains(to)) {
                visit(to);
                low[unit] = std::min(low[unit], low[to]);
            } else if (onStack.contains(to)) {
                low[unit] = std::min(low[unit], index[to]);
            }
        }
        if (low[unit] != index[unit])
            return;
        QStringList group;
        QString taken;
        do {
            taken = stack.takeLast();
            onStack.remove(taken);
            group.append(taken);
        } while (taken != unit);
        if (group.size() > 1) {
            group.sort();
            groups.append(group);
        }
    };
    QStringList units = graph.edges.keys();
    units.sort();
    for (const QString &unit : std::as_const(units)) {
        if (!index.contains(unit))
            visit(unit);
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

// Each group with the includes that tie it together, for the failure message.
std::string described(const Graph &graph, const QList<QStringList> &groups)
{
    QStringList lines;
    for (const QStringList &group : groups) {
        lines.append(QStringLiteral("cycle: ") + group.join(QStringLiteral(", ")));
        for (const QString &from : group) {
            for (const QString &to : group) {
                for (const QString &line : graph.why.value({from, to}))
                    lines.append(QStringLiteral("    ") + line);
            }
        }
    }
    return lines.join(u'\n').toStdString();
}

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

TEST(IncludeCycles, TheAppFoldersAndThePageFamiliesIncludeEachOtherOneWayOnly)
{
    const QString root = QStringLiteral(QUILLORY_APP_SOURCES);
    ASSERT_TRUE(QFileInfo(root + QStringLiteral("/Model/AppModel.h")).isFile()) << root.toStdString();
    const struct {
        const char *name;
        UnitOf unitOf;
    } cases[] = {{"app folders", folderOf}, {"view families", familyOf}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const Graph found = graph(root, each.unitOf);
        ASSERT_FALSE(found.edges.isEmpty());
        const QList<QStringList> groups = cycles(found);
        EXPECT_TRUE(groups.isEmpty()) << described(found, groups);
    }
}

TEST(IncludeCycles, ARingOfThreeFoldersIsOneCycleAndAOneWayIncludeNone)
{
    const QString root = TestMain::scratch() + QStringLiteral("/include-ring");
    QDir(root).removeRecursively();
    // A -> B by the top of the tree, B -> C beside the file, C -> A; D -> A only; E names a
    // header the tree does not have.
    write(root + QStringLiteral("/A/a.h"), "#include \"B/b.h\"\n");
    write(root + QStringLiteral("/B/b.h"), "#include \"../C/c.h\"\n");
    write(root + QStringLiteral("/C/c.cpp"), "#include \"C/c.h\"\n#include \"A/a.h\"\n");
    write(root + QStringLiteral("/C/c.h"), "");
    write(root + QStringLiteral("/D/d.cpp"), "#include \"A/a.h\"\n");
    write(root + QStringLiteral("/E/e.cpp"), "#include \"D/gone.h\"\n#include <A/a.h>\n");
    const Graph found = graph(root, folderOf);
    EXPECT_EQ(cycles(found), (QList<QStringList>{{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}})) << described(found, cycles(found));
    EXPECT_EQ(found.why.value({QStringLiteral("C"), QStringLiteral("A")}), QStringList{QStringLiteral("C/c.cpp -> A/a.h")});
    EXPECT_FALSE(found.edges.contains(QStringLiteral("E")));
}

} // namespace QUILLORY_UNITY_ID
