// The add-to-project sheet: when it searches, what it never shows, the row's Add, and the sheet
// as a window-modal dialog that Done and Return close.
#include "Views/Projects/AddToProject.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Views/Main/ModelParts.h"
#include "Views/Projects/AddResults.h"
#include "Views/Projects/AddToProjectSheet.h"

#include <QLineEdit>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

// Tests the sheet's logic through `AddToProject` without widgets, and the dialog through
// `AddToProjectSheet`, both against the demo's Kitchen project.
class AddToProjectTest : public PageFixture::Test {
protected:
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        // `value` insists that the demo project exists, so the tests can use its id without
        // checking.
        kitchen = model->projectBook().project(QStringLiteral("project:demo-kitchen")).value();
    }

    // Keeps the order of the rows, so comparing with a list of ids checks order and number as
    // well.
    static QStringList ids(const QList<AddToProject::Row> &rows)
    {
        QStringList ids;
        for (const AddToProject::Row &row : rows)
            ids.append(row.item.id);
        return ids;
    }

    Project kitchen;
};

// Covers the two limits on what is shown: too short a text is not searched at all, and locked or
// private items are dropped from what the search finds.
TEST_F(AddToProjectTest, SearchesFromTwoCharactersAndNeverShowsLockedOrPrivateItems)
{
    const AddToProject sheet(ModelParts::addToProject(*model), kitchen);
    EXPECT_EQ(sheet.title(), QStringLiteral("Add to Kitchen"));
    const QString hint = QStringLiteral("Type to find notes, reminders, events, files, saves and more.");
    // Spaces and tabs at the ends do not count, so " \t k \t" is one character and four spaces are
    // none.
    for (const QString &typed : {QString(), QStringLiteral("k"), QStringLiteral(" \t k \t"), QStringLiteral("    "),
                                // One character as a person counts it, two code points.
                                QStringLiteral("e\u0301")}) {
        EXPECT_TRUE(sheet.rows(typed).isEmpty()) << typed.toStdString();
        // For too short a text the footer gives the hint and not "0 found", since no search was
        // made.
        EXPECT_EQ(AddToProject::footer(typed, 0), hint);
    }
    EXPECT_EQ(AddToProject::footer(QStringLiteral("ki"), 0), QStringLiteral("0 found"));

    // Trimming applies to the search too: the padded text must find the same shelf note as the
    // bare word.
    const QList<AddToProject::Row> shelf = sheet.rows(QStringLiteral("  shelf\t"));
    ASSERT_FALSE(shelf.isEmpty());
    // The mark on a row must match the project membership in the index, whether the item is a
    // member or not.
    for (const AddToProject::Row &row : shelf)
        EXPECT_EQ(row.added, model->index().projectIDs(row.item.id).contains(kitchen.id)) << row.item.id.toStdString();
    EXPECT_TRUE(ids(shelf).contains(QStringLiteral("notes:demo-shelf")));

    // A locked note, and a note marked private, found by the index but never shown.
    Item locked = ItemFactory::item(Source::notes, QStringLiteral("locked-zz"), QStringLiteral("Zebra locked"));
    // A note is locked through its `kind`, whereas a private one is marked in the index by its id.
    locked.kind = QStringLiteral("locked");
    Item hidden = ItemFactory::item(Source::notes, QStringLiteral("hidden-zz"), QStringLiteral("Zebra hidden"));
    Item plain = ItemFactory::item(Source::notes, QStringLiteral("plain-zz"), QStringLiteral("Zebra plain"));
    for (const Item &item : {locked, hidden, plain})
        model->index().upsert(item);
    // The mark is set after the item is in the index, and the privacy gate is then told to read
    // the marks again; the sheet is asked after both.
    model->index().setPrivate(hidden.id, true);
    model->privacy().reloadPrivate();
    // The index itself finds all three, which proves that the sheet, and not the search, leaves
    // two of them out.
    EXPECT_EQ(model->index().search(QStringLiteral("zebra"), 60).size(), 3);
    EXPECT_EQ(ids(sheet.rows(QStringLiteral("zebra"))), QStringList{plain.id});
}

// The sheet asks about membership at each call of `rows`, so a change made elsewhere shows up
// without reopening it.
TEST_F(AddToProjectTest, AMemberAddedOrTakenOutElsewhereShowsAtTheNextKeystroke)
{
    model->index().upsert(ItemFactory::item(Source::notes, QStringLiteral("wombat"), QStringLiteral("Wombat hutch")));
    const AddToProject sheet(ModelParts::addToProject(*model), kitchen);
    ASSERT_EQ(sheet.rows(QStringLiteral("wombat")).size(), 1);
    EXPECT_FALSE(sheet.rows(QStringLiteral("wombat")).first().added);

    // Through the model, as the item menu or an agent would, while the sheet is open.
    model->projectBook().addToProject(QStringList{QStringLiteral("notes:wombat")}, kitchen.id, QStringLiteral("Agent"));
    EXPECT_TRUE(sheet.rows(QStringLiteral("wombat")).first().added);
    model->projectBook().removeFromProject({QStringLiteral("notes:wombat")}, kitchen.id);
    EXPECT_FALSE(sheet.rows(QStringLiteral("wombat")).first().added);
}

// Seventy items match, ten more than the limit, so a count of 60 can come just from the cut.
TEST_F(AddToProjectTest, ShowsAtMostSixtyRows)
{
    for (int i = 0; i < 70; ++i)
        model->index().upsert(ItemFactory::item(Source::notes, QStringLiteral("many-%1").arg(i), QStringLiteral("Quokka %1").arg(i)));
    const AddToProject sheet(ModelParts::addToProject(*model), kitchen);
    EXPECT_EQ(sheet.rows(QStringLiteral("quokka")).size(), 60);
}

// Goes through the dialog as a person would: type, click Add on the row, and close with Return.
TEST_F(AddToProjectTest, AddMakesAMemberAndTheRowSaysAddedAtOnce)
{
    model->index().upsert(ItemFactory::item(Source::notes, QStringLiteral("wombat"), QStringLiteral("Wombat hutch")));
    QWidget window;
    window.show();
    // The window is passed as parent, which is what a window-modal dialog blocks.
    AddToProjectSheet sheet(ModelParts::addToProject(*model), ModelParts::rows(*model), kitchen, &window);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.size(), QSize(520, 440));
    // `open` returns at once, unlike `exec`, so the test can go on to type and click.
    sheet.open();
    QTest::keyClicks(sheet.field(), QStringLiteral("wombat"));
    ASSERT_EQ(sheet.results().results().size(), 1);
    EXPECT_EQ(sheet.footerText(), QStringLiteral("1 found"));
    // The Add button is an area within the list, not a widget, so the click goes to the viewport
    // at the centre of that area.
    const QRect add = sheet.results().addButton(0);
    ASSERT_FALSE(add.isEmpty());
    QTest::mouseClick(sheet.results().viewport(), Qt::LeftButton, {}, add.center());
    EXPECT_TRUE(sheet.results().results().first().added);
    // An added row has no button area left, so the same item cannot be added twice from it.
    EXPECT_TRUE(sheet.results().addButton(0).isEmpty());
    // The row's mark could be changed on screen alone, so the index is asked as well.
    EXPECT_TRUE(model->index().projectIDs(QStringLiteral("notes:wombat")).contains(kitchen.id));

    // Return closes it, and what was added stays.
    QTest::keyClick(sheet.field(), Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(model->index().projectIDs(QStringLiteral("notes:wombat")).contains(kitchen.id));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
