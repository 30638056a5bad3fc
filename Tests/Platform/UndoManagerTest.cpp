/*
 * Drives UndoManager with edits that register their own reverse, and checks which steps can be
 * undone or redone, and under which name. While an undo runs, the reverse is itself an edit and
 * registers again, and that registration becomes the redo step; a redo refills the undo side the
 * same way. Grouping by event is turned off except in the test about it, so that an edit outside
 * an explicit group is a step at once.
 */
#include "UndoManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace QUILLORY_UNITY_ID {

namespace {

// A document of words whose every edit registers its own reverse, as the app model does.
struct Words {
    UndoManager &undo;
    QStringList words;
    // Only an identity by which the manager tells steps apart. The tests pass the address of a
    // local int, whose value plays no part.
    const void *target;

    void add(const QString &word, const QString &name = QStringLiteral("Add Word"))
    {
        words.append(word);
        // The lambda holds this, so the Words object must stay alive and in place for as long as
        // the step can run.
        undo.registerUndo(target, [this, word] { remove(word); });
        // Undoing an add calls remove, and the redo step must still read Add Word. So only a fresh
        // edit sets a name, not one made by a running step.
        if (!undo.isUndoing() && !undo.isRedoing())
            undo.setActionName(name);
    }
    void remove(const QString &word)
    {
        words.removeOne(word);
        undo.registerUndo(target, [this, word] { add(word); });
        if (!undo.isUndoing() && !undo.isRedoing())
            undo.setActionName(QStringLiteral("Remove Word"));
    }
};

} // namespace

TEST(UndoManagerTest, UndoAndRedoAlternateAndKeepTheStepName)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    int target = 0;
    Words doc{undo, {}, &target};

    doc.add("one");
    doc.add("two");
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), "Add Word");

    undo.undo();
    EXPECT_EQ(doc.words, QStringList{"one"});
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), "Add Word");

    undo.redo();
    EXPECT_EQ(doc.words, (QStringList{"one", "two"}));
    EXPECT_EQ(undo.undoActionName(), "Add Word");
    EXPECT_FALSE(undo.canRedo());

    undo.undo();
    undo.undo();
    EXPECT_TRUE(doc.words.isEmpty());
    EXPECT_FALSE(undo.canUndo());
    // Steps come back in the order of the edits, so "one" returns first and the redo of "two" is
    // still waiting when the next edit drops it.
    undo.redo();
    EXPECT_EQ(doc.words, QStringList{"one"});

    // A fresh edit drops what could be redone.
    doc.add("three");
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(doc.words, (QStringList{"one", "three"}));
}

TEST(UndoManagerTest, ReportsUndoingAndRedoingOnlyWhileAStepRuns)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    int target = 0;
    QList<std::pair<bool, bool>> seen;
    // Captures itself by reference so that each run can register it again: the undo leaves a redo
    // step, and the redo leaves an undo step.
    std::function<void()> record = [&] {
        seen.append({undo.isUndoing(), undo.isRedoing()});
        undo.registerUndo(&target, record);
    };
    undo.registerUndo(&target, record);
    undo.undo();
    undo.redo();
    EXPECT_EQ(seen, (QList<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_FALSE(undo.isRedoing());
    EXPECT_TRUE(undo.canUndo());
}

TEST(UndoManagerTest, UndoOfAGroupRestoresAllOfItAndRedoesAsOneStep)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    int target = 0;
    Words doc{undo, {"keep"}, &target};

    undo.beginUndoGrouping();
    doc.add("a", "Add Words");
    undo.beginUndoGrouping(); // a nested group joins its outer one
    doc.add("b", "Add Words");
    undo.endUndoGrouping();
    doc.remove("keep");
    // Replaces the names the edits set before it, the last being Remove Word, and names the whole
    // group.
    undo.setActionName("Tidy Up");
    EXPECT_FALSE(undo.canUndo()); // not while the group is open
    undo.endUndoGrouping();

    EXPECT_EQ(undo.undoActionName(), "Tidy Up");
    undo.undo();
    EXPECT_EQ(doc.words, QStringList{"keep"});
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), "Tidy Up");
    undo.redo();
    // "a" before "b" shows that the redo replays the edits in their first order.
    EXPECT_EQ(doc.words, (QStringList{"a", "b"}));
    undo.undo();
    EXPECT_EQ(doc.words, QStringList{"keep"});
}

TEST(UndoManagerTest, AnEmptyGroupLeavesNoStep)
{
    UndoManager undo;
    int target = 0;
    Words doc{undo, {}, &target};
    undo.setGroupsByEvent(false);
    doc.add("x");
    undo.undo();
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    // The empty group adds no undo step and, unlike a fresh edit, does not drop the redo of "x".
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST(UndoManagerTest, GroupsTheEditsOfOneEvent)
{
    UndoManager undo;
    int target = 0;
    Words doc{undo, {}, &target};
    EXPECT_TRUE(undo.groupsByEvent());

    doc.add("a");
    doc.add("b");
    EXPECT_EQ(undo.groupingLevel(), 1);
    // The first edit opened the group and the second joined it; running the event loop closes it,
    // so both make one step.
    QCoreApplication::processEvents();
    EXPECT_EQ(undo.groupingLevel(), 0);
    doc.add("c");
    QCoreApplication::processEvents();

    undo.undo();
    EXPECT_EQ(doc.words, (QStringList{"a", "b"}));
    undo.undo();
    EXPECT_TRUE(doc.words.isEmpty());

    // Undo closes a group still open in the current event.
    doc.add("d");
    doc.add("e");
    // Unlike an explicit group, one opened by the event can be undone while it is still open.
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_TRUE(doc.words.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(undo.canRedo());
}

TEST(UndoManagerTest, RemovingATargetLeavesOtherTargetsSteps)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    int first = 0, second = 0;
    Words one{undo, {}, &first};
    Words two{undo, {}, &second};

    one.add("a");
    two.add("b");
    undo.beginUndoGrouping();
    one.add("c");
    two.add("d");
    undo.endUndoGrouping();
    one.add("e");
    undo.undo(); // leaves a redo step of the first target

    // At this point the undo side holds "a", "b" and the pair of "c" and "d", and "e" waits for
    // redo. Removing the first target leaves "b" and a pair with only "d" in it, so "a" and "c"
    // stay in their list for good.
    undo.removeAllActions(&first);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(two.words, QStringList{"b"});
    EXPECT_EQ(one.words, (QStringList{"a", "c"}));
    undo.undo();
    EXPECT_TRUE(two.words.isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(one.words, (QStringList{"a", "c"}));

    undo.removeAllActions();
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManagerTest, AStepCanForgetItsOwnTargetWhileItRuns)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    int target = 0, other = 0;
    Words doc{undo, {}, &other};
    doc.add("a");
    undo.registerUndo(&target, [&] {
        // The running step registers a redo action and then removes its own target, which takes
        // that action away again. No redo step may remain, while the other target's "a" can still
        // be undone.
        undo.registerUndo(&target, [] {});
        undo.removeAllActions(&target);
    });
    undo.undo();
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.canUndo());
}
} // namespace QUILLORY_UNITY_ID
