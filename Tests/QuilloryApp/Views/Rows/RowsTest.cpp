// The person row, the problem bar, the project drop row and the day heading.
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DropProvider.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/DayHeader.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Rows/PersonList.h"
#include "Views/Rows/ProblemBar.h"
#include "Views/Rows/ProjectDropRow.h"
#include "Views/Rows/RowParts.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Gives each test a fresh index with one contact, one note and the Kitchen project, which starts
// with no members, and a model made over that index. The order in SetUp matters: everything is
// written first, and the model is built last.
class RowsTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        Item mia = ItemFactory::item(Source::contacts, QStringLiteral("mia"), QStringLiteral("Mia Okafor"));
        // Emptied on purpose: the person row test expects an empty snippet to give no second line.
        mia.snippet = QString();
        seed({mia, ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Plans"))});
        {
            // The inner block closes this separate Index before make() builds the model on the
            // same data, so the project is already saved when the model starts.
            Index index(indexPath(), std::nullopt);
            index.saveProject(kitchen);
        }
        model = make();
    }

    // Reads the members from the index on every call and caches nothing, so until() can poll it
    // while a drop's task is still running.
    bool holds(const QString &id) const
    {
        for (const Member &member : model->index().members(kitchen.id)) {
            if (member.item == id)
                return true;
        }
        return false;
    }

    // The same value is saved to the index and handed to the drop row, so the id the row adds to
    // is the id that holds() looks up.
    const Project kitchen{QStringLiteral("project:kitchen"), QStringLiteral("Kitchen"), Date{790000000}, 1};
    std::unique_ptr<AppModel> model;
};

} // namespace

TEST_F(RowsTest, APersonRowOpensThePersonAndLeavesTheSearch)
{
    const Item mia = *model->index().item(QStringLiteral("contacts:mia"));
    model->navigation().setSearch(QStringLiteral("Mia"));
    PersonList list(ModelParts::rows(*model));
    list.setRows({PersonRow{mia, std::nullopt}});
    // The click below aims at a position taken from visualRect, so the list needs a size and an
    // exposed window before its rows have a place to hit.
    list.resize(400, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The event goes to the viewport and not to the list, because visualRect answers in viewport
    // coordinates.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 0)).center());
    EXPECT_EQ(model->navigation().selection(), Pane::person(QStringLiteral("contacts:mia")));
    // The search was "Mia" before the click, so an empty string here shows that opening the person
    // also ended the search.
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(PersonRow{mia}.secondLine(), std::nullopt) << "an empty snippet is no second line";
    // The caller owns the drag data; the unique_ptr frees it when the test ends.
    std::unique_ptr<QMimeData> drag(list.dragData(0));
    EXPECT_TRUE(drag->hasFormat(DropProvider::itemType)) << "a person drags out as the contact";
}

TEST_F(RowsTest, TheProblemBarShowsTheProblemUntilOK)
{
    // The bar knows no model, just three callbacks: one reads the problem, one clears it, and one
    // subscribes to its changes. They capture the fixture, whose model outlives this local bar.
    ProblemBar bar({.problem = [this] { return model->problem(); },
                    .dismiss = [this] { model->setProblem(std::nullopt); },
                    .follow = [this](QObject *context, const std::function<void()> &changed) {
                        PageRefresh::forward(*model, &AppModel::problemChanged, context, changed);
                    }});
    EXPECT_TRUE(bar.isHidden());
    model->setProblem(QStringLiteral("Notes didn't answer."));
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.text()->text(), QStringLiteral("Notes didn't answer."));
    // Set while the first problem is still showing, so the text has to be replaced in a bar that
    // is already visible.
    model->setProblem(QStringLiteral("Another one."));
    EXPECT_EQ(bar.text()->text(), QStringLiteral("Another one."));
    EXPECT_EQ(bar.okButton()->text(), QStringLiteral("OK"));
    // OK has two effects to check: the problem is cleared in the model through dismiss, and the
    // bar hides again.
    bar.okButton()->click();
    EXPECT_EQ(model->problem(), std::nullopt);
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(RowsTest, AProjectRowShowsItsPrivacyAndTakesItemsLinksAndTextButNoImage)
{
    // The row is built once and is const, yet its symbol changes below: it follows the gate's
    // current private ids, not a value fixed at construction.
    const ProjectDropRow row(model->projectBook(), model->privacy(), kitchen);
    EXPECT_EQ(row.label(), QStringLiteral("Kitchen"));
    EXPECT_EQ(row.symbol(), QStringLiteral("rectangle.stack"));
    model->privacy().setPrivateIDs({kitchen.id});
    EXPECT_EQ(row.symbol(), QStringLiteral("lock"));
    model->privacy().setPrivateIDs({});
    EXPECT_EQ(row.symbol(), QStringLiteral("rectangle.stack"));

    const std::unique_ptr<ItemMimeData> item = dragProvider(*model->index().item(QStringLiteral("notes:n")));
    // True means the drop was taken, not that the item is in the project yet. That is why
    // membership is checked once right away and then waited for.
    EXPECT_TRUE(row.drop(*item));
    EXPECT_FALSE(holds(QStringLiteral("notes:n"))) << "added by the drop's task, not at once";
    EXPECT_TRUE(until([&] { return holds(QStringLiteral("notes:n")); }));

    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.com/tiles"))});
    EXPECT_TRUE(ProjectDropRow::accepts(link));
    QMimeData text;
    // A link that arrives as plain text, without a URL list, has to be accepted too.
    text.setText(QStringLiteral("https://example.com/grout"));
    EXPECT_TRUE(ProjectDropRow::accepts(text));
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(ProjectDropRow::accepts(image));
    // The refusal is checked in both places: accepts() for the hover and drop() for the release,
    // which must return false for the same data.
    EXPECT_FALSE(row.drop(image));
}

class DayHeadingTest : public PageFixture::Test {
protected:
    DayHeadingTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}
};

TEST_F(DayHeadingTest, NamesTodayTomorrowAndThenTheWeekday)
{
    // The word depends on the offset given as second argument, not on the date alone: this one
    // Friday reads "Today" at 0, "Tomorrow" at 1, and its weekday name at 2.
    const Date friday = PageFixture::berlin(3, 14);
    EXPECT_EQ(DayHeader::word(friday, 0), QStringLiteral("Today"));
    EXPECT_EQ(DayHeader::word(friday, 1), QStringLiteral("Tomorrow"));
    EXPECT_EQ(DayHeader::word(friday, 2), QStringLiteral("Friday"));
    EXPECT_EQ(DayHeader::date(friday), QStringLiteral("Mar 14"));
}
} // namespace QUILLORY_UNITY_ID
