/*
 * Moves groups of actions between two stacks while open holds the groups still being built.
 * Registered actions go into the innermost open group, closed groups fold into the one around
 * them, and the outermost lands on undoStack. perform swaps direction: it runs a step's actions
 * while open collects what they register, then files that on the opposite stack. mode tells
 * registerUndo and endUndoGrouping which of these is under way.
 */
#include "UndoManager.h"

#include <QMetaObject>

#include <algorithm>

UndoManager::UndoManager(QObject *parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(const void *target, Action action)
{
    Entry entry{target, std::move(action)};
    if (mode == Mode::normal) {
        redoStack.clear();
        if (open.isEmpty()) {
            if (!byEvent) {
                undoStack.append(Group{{}, {std::move(entry)}});
                emit changed();
                return;
            }
            open.append(Group{});
            eventGroupOpen = true;
            // A queued call runs only when the event loop gets control back, so later
            // registrations in the same event join this group.
            QMetaObject::invokeMethod(this, &UndoManager::closeEventGroup, Qt::QueuedConnection);
        }
    }
    open.last().entries.append(std::move(entry));
    emit changed();
}

void UndoManager::setActionName(const QString &name)
{
    // The outermost open group is named because inner names are dropped when endUndoGrouping folds
    // groups together.
    Group *group = !open.isEmpty() ? &open.first() : !undoStack.isEmpty() ? &undoStack.last() : nullptr;
    if (group && group->name != name) {
        group->name = name;
        emit changed();
    }
}

void UndoManager::beginUndoGrouping()
{
    open.append(Group{});
}

void UndoManager::endUndoGrouping()
{
    // The group that collects a reverse step is closed by perform alone.
    const qsizetype base = mode == Mode::normal ? 0 : 1;
    if (open.size() <= base)
        return;
    Group group = open.takeLast();
    if (!open.isEmpty()) {
        open.last().entries.append(group.entries);
        // A queued close that arrived while the inner group was open did nothing, as it needs
        // exactly one open group, so it is asked for again.
        if (open.size() == 1 && eventGroupOpen)
            QMetaObject::invokeMethod(this, &UndoManager::closeEventGroup, Qt::QueuedConnection);
        return;
    }
    eventGroupOpen = false;
    if (!group.entries.isEmpty()) {
        undoStack.append(std::move(group));
        emit changed();
    }
}

int UndoManager::groupingLevel() const
{
    return int(open.size());
}

void UndoManager::setGroupsByEvent(bool on)
{
    byEvent = on;
}

void UndoManager::closeEventGroup()
{
    if (eventGroupOpen && mode == Mode::normal && open.size() == 1)
        endUndoGrouping();
}

bool UndoManager::canUndo() const
{
    if (mode != Mode::normal)
        return false;
    // A pending event group counts although it is still open, because undo closes it before
    // performing.
    if (eventGroupOpen && open.size() == 1 && !open.first().entries.isEmpty())
        return true;
    return open.isEmpty() && !undoStack.isEmpty();
}

bool UndoManager::canRedo() const
{
    return mode == Mode::normal && open.isEmpty() && !redoStack.isEmpty();
}

void UndoManager::undo()
{
    closeEventGroup();
    if (!canUndo())
        return;
    perform(undoStack, redoStack, Mode::undoing);
}

void UndoManager::redo()
{
    closeEventGroup();
    if (!canRedo())
        return;
    perform(redoStack, undoStack, Mode::redoing);
}

void UndoManager::perform(QList<Group> &from, QList<Group> &to, Mode as)
{
    // Taking the step into a local lets an action call removeAllActions without cutting the loop
    // below short.
    const Group step = from.takeLast();
    mode = as;
    open = {Group{step.name, {}}};

    // Leaves the manager usable even when an action throws.
    struct Finish {
        UndoManager *manager;
        QList<Group> &to;
        ~Finish()
        {
            // Groups an action left open are folded into the reverse step in order. mode returns
            // to normal before changed is emitted, so listeners asking canUndo get the settled
            // answer.
            Group reverse = manager->open.takeFirst();
            for (const Group &inner : std::as_const(manager->open))
                reverse.entries.append(inner.entries);
            manager->open.clear();
            manager->mode = Mode::normal;
            if (!reverse.entries.isEmpty())
                to.append(std::move(reverse));
            emit manager->changed();
        }
    } finish{this, to};

    // Actions A, B, C run as C, B, A; their reverses are registered in that order, so the next
    // pass runs them as A, B, C.
    for (qsizetype i = step.entries.size() - 1; i >= 0; --i)
        step.entries[i].action();
}

QString UndoManager::undoActionName() const
{
    if (eventGroupOpen && open.size() == 1 && !open.first().entries.isEmpty())
        return open.first().name;
    return undoStack.isEmpty() ? QString() : undoStack.last().name;
}

bool UndoManager::undoActsOn(const void *target) const
{
    const Group *step = eventGroupOpen && open.size() == 1 && !open.first().entries.isEmpty() ? &open.first()
                        : undoStack.isEmpty()                                                  ? nullptr
                                                                                               : &undoStack.last();
    return step && std::any_of(step->entries.cbegin(), step->entries.cend(), [target](const Entry &entry) { return entry.target == target; });
}

QString UndoManager::redoActionName() const
{
    return redoStack.isEmpty() ? QString() : redoStack.last().name;
}

void UndoManager::removeAllActions()
{
    undoStack.clear();
    redoStack.clear();
    // Open groups are emptied but kept, since a later endUndoGrouping still has to find its own
    // group.
    for (Group &group : open)
        group.entries.clear();
    emit changed();
}

void UndoManager::removeAllActions(const void *target)
{
    const auto prune = [target](QList<Group> &groups, bool dropEmpty) {
        for (Group &group : groups)
            group.entries.removeIf([target](const Entry &entry) { return entry.target == target; });
        if (dropEmpty)
            groups.removeIf([](const Group &group) { return group.entries.isEmpty(); });
    };
    prune(undoStack, true);
    prune(redoStack, true);
    prune(open, false);
    emit changed();
}

#include "moc_UndoManager.cpp"
