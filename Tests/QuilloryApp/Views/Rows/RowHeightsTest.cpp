// A painted row's height follows what it hangs on: its content, the list's width and the clock
// its wording is worked out against.
#include "QuilloryApp/Support/PageFixture.h"

#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/ReminderRowPainter.h"
#include "Views/Rows/RowParts.h"

#include <QTest>
#include <QtMath>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::berlin;

class RowHeightsTest : public PageFixture::Test {
protected:
    RowHeightsTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        model = make();
    }

    // The height the painter gives the row on its own, at that width and instant.
    static int painted(const ReminderRow &row, int width, Date now)
    {
        const ReminderRowPainter painter([now] { return now; }, [](const Item &) { return false; });
        return qCeil(painter.height(ListRow{row}, width));
    }
};

} // namespace

TEST_F(RowHeightsTest, AReminderRowsHeightFollowsItsRowsTheWidthAndTheClock)
{
    // Due at 3:00 PM today; the evening before it is "Tomorrow 3:00 PM", which leaves the title
    // less room.
    Item wordy = reminder(QStringLiteral("wordy"), berlin(3, 13, 15));
    wordy.title = QStringLiteral("Take the winter tyres to the garage on the corner and ask about the wipers");
    const ReminderRow row{wordy, true, false};
    const Date today = berlin(3, 13, 10, 30);
    const Date evening = berlin(3, 12, 20, 0);
    ASSERT_EQ(row.due(today), QStringLiteral("3:00 PM"));
    ASSERT_EQ(row.due(evening), QStringLiteral("Tomorrow 3:00 PM"));
    // A width at which the title wraps under the longer wording only, and a wider one where it
    // never does.
    int width = 0;
    for (int candidate = 200; candidate < 1200 && !width; ++candidate) {
        if (painted(row, candidate, today) != painted(row, candidate, evening))
            width = candidate;
    }
    ASSERT_GT(width, 0);
    const int wide = 1200;
    ASSERT_LT(painted(row, wide, evening), painted(row, width, evening));
    Item brief = wordy;
    brief.title = QStringLiteral("Tyres");
    const ReminderRow other{brief, true, false};
    ASSERT_LT(painted(other, width, evening), painted(row, width, evening));

    ItemList list(ModelParts::rows(*model));
    list.setRows(QList<ListRow>{ListRow{row}});
    list.resize(width, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.sizeHintForRow(0), painted(row, width, today));

    ModelSeam::setNow(*model, evening);
    EXPECT_EQ(list.sizeHintForRow(0), painted(row, width, evening)) << "the wording of the new instant";

    list.setRows(QList<ListRow>{ListRow{other}});
    EXPECT_EQ(list.sizeHintForRow(0), painted(other, width, evening)) << "the new row";

    list.setRows(QList<ListRow>{ListRow{row}});
    EXPECT_EQ(list.sizeHintForRow(0), painted(row, width, evening));
    list.resize(wide, 200);
    EXPECT_EQ(list.sizeHintForRow(0), painted(row, wide, evening)) << "the new width";
}

} // namespace QUILLORY_UNITY_ID
