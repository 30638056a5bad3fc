#include "Checks/SideCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/CheckStyle.h"
#include "Index/Index.h"
#include "Index/IndexError.h"
#include "Model/AppModel.h"
#include "Model/SideLayouts.h"
#include "Model/SideRowText.h"
#include "Views/Sidebar/SidebarView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QTreeView>

#include <memory>

std::optional<SideCheck::Retarget> SideCheck::retarget;

namespace {

// After each drop and after the new folder, for the sidebar to show the stored change.
constexpr double dropWait = 700;

constexpr Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;

// The drop protocol's number of the action a list took.
quint32 operationNumber(Qt::DropAction action)
{
    switch (action) {
    case Qt::MoveAction:
        return 16;
    case Qt::CopyAction:
        return 1;
    case Qt::LinkAction:
        return 2;
    default:
        return 0;
    }
}

// The index's place among the rows the list shows, top to bottom; -1 when it shows none there.
int shownRow(const QTreeView &list, const QModelIndex &index)
{
    if (!index.isValid() || !list.model())
        return -1;
    int at = 0;
    for (QModelIndex row = list.model()->index(0, 0); row.isValid(); row = list.indexBelow(row), ++at) {
        if (row == index)
            return at;
    }
    return -1;
}

int level(const QModelIndex &index)
{
    int depth = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++depth;
    return depth;
}

// The list is named by what it shows: its class name, unqualified, without the "View" that
// names an item view.
QString listName(const QTreeView &list)
{
    QString name = QString::fromLatin1(list.metaObject()->className()).section(QStringLiteral("::"), -1);
    if (name.endsWith(QStringLiteral("View")) && name.size() > 4)
        name.chop(4);
    return name;
}

// One drag and drop: the row dragged by its label, dropped at a gap or onto the row of that
// label, and the section's rows text expected after it.
struct Drop {
    SideSection section;
    QString dragged;
    std::optional<int> to;
    std::optional<QString> onto;
    QString expect;
};

// The state of one run: the model, the sidebar list and the drag it carries last.
class SideRun {
public:
    SideRun(AppModel &model, CheckRun &run, QTreeView &list) : model(model), run(run), list(&list) {}

    QCoro::Task<> drag(Drop drop);
    QCoro::Task<> addClients();
    void readBack();

    QStringList apps() const { return SideCheck::describe(model, SideSection::apps).split(QStringLiteral(" | "), Qt::SkipEmptyParts); }

private:
    // The section's row of the list: the third top row for projects, the fourth for apps.
    QModelIndex sectionItem(SideSection section) const
    {
        return list && list->model() ? list->model()->index(section == SideSection::projects ? 2 : 3, 0) : QModelIndex();
    }

    AppModel &model;
    CheckRun &run;
    QPointer<QTreeView> list;
    // What the last drag carried; kept in the process, never put on the clipboard.
    std::unique_ptr<QMimeData> pasteboard;
};

QCoro::Task<> SideRun::drag(Drop drop)
{
    const SideSection section = drop.section;
    const QString &dragged = drop.dragged;
    const std::optional<QString> &onto = drop.onto;
    QStringList labels;
    for (const SideLayout::Row &row : model.sidebar().sideRows(section))
        labels.append(SideCheck::label(model, section, row));
    const QModelIndex parent = sectionItem(section);
    const qsizetype from = labels.indexOf(dragged);
    if (!parent.isValid() || from < 0) {
        run.fail(QStringLiteral("FAIL no row ") + dragged);
        co_return;
    }
    QAbstractItemModel &tree = *list->model();
    const QModelIndex item = tree.index(int(from), 0, parent);
    pasteboard.reset(item.isValid() ? tree.mimeData({item}) : nullptr);
    if (!pasteboard) {
        run.fail(QStringLiteral("FAIL ") + dragged + QStringLiteral(" can't be dragged"));
        co_return;
    }

    // The proposal: onto a row of that label, else into the section's gap.
    const qsizetype ontoAt = onto ? labels.indexOf(*onto) : -1;
    const int proposedIndex = ontoAt >= 0 ? -1 : drop.to.value_or(0);
    // The point: the middle of the row dropped onto, else just inside the top of the row below
    // the gap, or of the section's own row past its last child.
    QModelIndex pointItem = parent;
    if (ontoAt >= 0)
        pointItem = tree.index(int(ontoAt), 0, parent);
    else if (proposedIndex >= 0 && proposedIndex < tree.rowCount(parent))
        pointItem = tree.index(proposedIndex, 0, parent);
    list->scrollTo(pointItem);
    QRect rect = list->visualRect(pointItem);
    if (rect.isEmpty())
        rect = list->visualRect(tree.index(0, 0));
    const QPoint point(rect.center().x(), onto ? rect.center().y() : rect.top() + 1);

    const SideCheck::FakeDrag fake(*pasteboard, point);
    SideCheck::retarget.reset();
    const quint32 operation = fake.validate(*list);
    if (SideCheck::retarget) {
        const int row = shownRow(*list, SideCheck::retarget->item);
        run.info(QStringLiteral("    retargeted to row ") + QString::number(row) + QStringLiteral(" (L") +
                 QString::number(row < 0 ? -1 : level(SideCheck::retarget->item)) + QStringLiteral(") index ") +
                 QString::number(SideCheck::retarget->index));
    }
    bool accepted = false;
    if (operation != 0)
        accepted = fake.drop(*list);
    else
        fake.leave(*list);
    co_await CheckRun::settle(dropWait);

    const QString now = SideCheck::describe(model, section);
    const bool passed = accepted && now == drop.expect;
    const QString line = (passed ? QStringLiteral("PASS ") : QStringLiteral("FAIL ")) + dragged + QLatin1Char(' ') +
                         (onto ? QStringLiteral("onto ") + *onto : QStringLiteral("to gap ") + QString::number(proposedIndex)) +
                         QStringLiteral(": validate=") + QString::number(operation) + QStringLiteral(" accept=") +
                         (accepted ? QStringLiteral("true") : QStringLiteral("false"));
    if (passed)
        run.info(line);
    else
        run.fail(line);
    run.info(QStringLiteral("    now:  ") + now);
    if (!passed)
        run.info(QStringLiteral("    want: ") + drop.expect);
}

QCoro::Task<> SideRun::addClients()
{
    model.sidebar().editSide(SideSection::apps, [](SideLayout &layout, const QStringList &all) {
        layout.addFolder(QStringLiteral("Clients"), std::nullopt, all);
    });
    co_await CheckRun::settle(dropWait);
}

void SideRun::readBack()
{
    const QString projects = SideCheck::describe(model, SideSection::projects);
    const QString apps = SideCheck::describe(model, SideSection::apps);
    // An unreadable preference fails the line; it never replaces a layout.
    bool readable = true;
    try {
        model.sidebar().readSideLayouts();
    } catch (const IndexError &) {
        readable = false;
    }
    const QString name = QStringLiteral(" stored in the index and read back");
    if (readable && SideCheck::describe(model, SideSection::projects) == projects && SideCheck::describe(model, SideSection::apps) == apps)
        run.info(QStringLiteral("PASS") + name);
    else
        run.fail(QStringLiteral("FAIL") + name);
}

QCoro::Task<> go(AppModel &model)
{
    CheckRun run(*CheckStyle::named(QStringLiteral("sideCheck")));
    co_await run.begin();
    SidebarView::onRetarget([](const QModelIndex &parent, int at) { SideCheck::retarget = SideCheck::Retarget{parent, at}; });

    QTreeView *list = run.window() ? SideCheck::outline(*run.window()) : nullptr;
    if (!list)
        co_await run.stop(QStringLiteral("FAIL no sidebar outline"));
    QStringList types;
    for (const QString &type : list->model()->mimeTypes()) {
        if (type.contains(QStringLiteral("quillory")) || type.contains(QStringLiteral("listReorder")))
            types.append(QLatin1Char('"') + type + QLatin1Char('"'));
    }
    run.info(QStringLiteral("sidebar: ") + listName(*list) + QStringLiteral(", drag types: [") + types.join(QStringLiteral(", ")) +
             QLatin1Char(']'));
    if (const int sections = list->model()->rowCount(); sections < 4)
        co_await run.stop(QStringLiteral("FAIL sections ") + QString::number(sections));
    run.info(QStringLiteral("start projects: ") + SideCheck::describe(model, SideSection::projects));
    run.info(QStringLiteral("start apps: ") + SideCheck::describe(model, SideSection::apps));

    SideRun side(model, run, *list);
    const auto projects = SideSection::projects;
    const auto apps = SideSection::apps;
    const QString bar = QStringLiteral(" | ");
    // Each drop is made up before it is awaited: the compiler mishandles literals in the awaited
    // expression itself.
    Drop drop{projects, QStringLiteral("Kitchen"), 0, std::nullopt, QStringLiteral("Kitchen | Japan trip | [Home]")};
    co_await side.drag(drop);
    drop = {projects, QStringLiteral("Japan trip"), 3, std::nullopt, QStringLiteral("Kitchen | [Home] |   Japan trip")};
    co_await side.drag(drop);
    drop = {projects, QStringLiteral("Kitchen"), std::nullopt, QStringLiteral("[Home]"), QStringLiteral("[Home] |   Kitchen |   Japan trip")};
    co_await side.drag(drop);

    QStringList others = side.apps();
    others.removeAll(QStringLiteral("safari"));
    drop = {apps, QStringLiteral("Safari"), 0, std::nullopt, (QStringList{QStringLiteral("safari")} + others).join(bar)};
    co_await side.drag(drop);

    // The folder and what it holds go first, the rest after them in order.
    QStringList work, rest;
    for (const QString &row : side.apps())
        (row == QStringLiteral("[Work]") || row.startsWith(QStringLiteral("  ")) ? work : rest).append(row);
    drop = {apps, QStringLiteral("[Work]"), 0, std::nullopt, (work + rest).join(bar)};
    co_await side.drag(drop);

    co_await side.addClients();
    // A folder dropped onto a folder becomes its first row; a row onto a folder likewise.
    others = side.apps();
    others.removeAll(QStringLiteral("[Clients]"));
    drop = {apps, QStringLiteral("[Clients]"), std::nullopt, QStringLiteral("[Work]"),
            (others.mid(0, 1) + QStringList{QStringLiteral("  [Clients]")} + others.mid(1)).join(bar)};
    co_await side.drag(drop);
    others = side.apps();
    others.removeAll(QStringLiteral("safari"));
    drop = {apps, QStringLiteral("Safari"), std::nullopt, QStringLiteral("[Clients]"),
            (others.mid(0, 2) + QStringList{QStringLiteral("    safari")} + others.mid(2)).join(bar)};
    co_await side.drag(drop);

    side.readBack();
    co_await run.end();
}

} // namespace

quint32 SideCheck::FakeDrag::validate(QAbstractItemView &list) const
{
    // The window system sends the moves to whichever widget took the enter.
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    return move.isAccepted() ? operationNumber(move.dropAction()) : 0;
}

bool SideCheck::FakeDrag::drop(QAbstractItemView &list) const
{
    QDropEvent drop(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    return drop.isAccepted();
}

void SideCheck::FakeDrag::leave(QAbstractItemView &list) const
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(list.viewport(), &leave);
}

QString SideCheck::describe(AppModel &model, SideSection section)
{
    return SideRowText::rows(model.sidebar(), model.projectBook(), section);
}

QString SideCheck::label(AppModel &model, SideSection section, const SideLayout::Row &row)
{
    if (section == SideSection::apps && !row.isFolder()) {
        if (const std::optional<Source> source = SourceInfo::fromRaw(row.key))
            return appName(*source);
    }
    return SideRowText::name(model.sidebar(), model.projectBook(), section, row);
}

QTreeView *SideCheck::outline(QWidget &root)
{
    if (auto *tree = qobject_cast<QTreeView *>(&root); tree && tree->model())
        return tree;
    for (QObject *child : root.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // A dialog or menu made over the window is no part of it.
        if (!widget || widget->isWindow())
            continue;
        if (QTreeView *found = outline(*widget))
            return found;
    }
    return nullptr;
}

MainTask SideCheck::run(AppModel &model)
{
    co_await go(model);
}
