// The list every page shows items in, driven offscreen over a small index.
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/Screenshot.h"

#include "Model/DisplayTime.h"
#include "Model/Dragging.h"
#include "Model/DropProvider.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/SourceBadge.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/RowParts.h"
#include "Workspace.h"

#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// The container is blanked so that the snippet alone decides whether the row has a second line:
// notes:a, with "first bed", gets one, while notes:b gets none.
Item note(const QString &key, const QString &title, const QString &snippet = {})
{
    Item item = ItemFactory::item(Source::notes, key, title);
    item.snippet = snippet;
    item.container = QString();
    return item;
}

// Members are destroyed in reverse order of declaration, and the order here matters. The list goes
// before the model whose parts it was built from, and the scoped workspace goes before the
// recording one it refers to.
class ItemListTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        Item page = ItemFactory::item(Source::safari, QStringLiteral("p"), QStringLiteral("Wall anchors"));
        page.url = QStringLiteral("https://example.com/anchors");
        // Tests find these items again by an id of source and key: notes:a has a title and a
        // snippet, notes:b has neither, and safari:p has a url to open. They are seeded before the
        // model is made, so its index can answer for them.
        seed({note(QStringLiteral("a"), QStringLiteral("Plans"), QStringLiteral("first bed")), note(QStringLiteral("b"), QString()), page});
        model = make();
        list = std::make_unique<ItemList>(ModelParts::rows(*model));
        list->resize(420, 300);
        list->show();
        // A fatal failure in SetUp keeps the test body from running, so no test clicks or measures
        // a list that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    // visualRect answers in viewport coordinates, and the viewport is the widget that receives an
    // item view's mouse events, so the centre can be passed on as it is. The row has to lie within
    // the visible part of the list.
    void click(int row)
    {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ItemList> list;
};

} // namespace

TEST_F(ItemListTest, AClickOpensTheItemUnlessTheRowHasAnAction)
{
    const Item page = *model->index().item(QStringLiteral("safari:p"));
    int acted = 0;
    // Both rows stand for the same item and differ only in the action given as the last field, so
    // any difference in what a click does comes from that action.
    list->setRows({ItemRow{page}, ItemRow{page, std::nullopt, std::nullopt, false, [&] { ++acted; }}});

    // The row with the action is clicked first, while the workspace has recorded nothing. An empty
    // call list then proves that the click opened no item.
    click(1);
    EXPECT_EQ(acted, 1);
    EXPECT_TRUE(workspace.calls.isEmpty()) << "a row with an action does not open its item";

    click(0);
    // Still 1: the plain row's click must not run its neighbour's action.
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("url https://example.com/anchors with com.apple.Safari")}) << "a plain row opens its item";
}

TEST_F(ItemListTest, RowsAreTallerWithASecondLine)
{
    list->setRows({ItemRow{*model->index().item(QStringLiteral("notes:a"))}, ItemRow{*model->index().item(QStringLiteral("notes:b"))}});
    const int withSecond = list->visualRect(list->model()->index(0, 0)).height();
    const int titleOnly = list->visualRect(list->model()->index(1, 0)).height();
    EXPECT_GT(withSecond, titleOnly);
    // The icon is 22 high with a margin of 7 above and below, so the least height is 22 + 14 = 36.
    EXPECT_GE(titleOnly, 22 + 2 * 7) << "never smaller than the icon and its margins";
    // notes:b was seeded with a null title, and the model words it for display instead of leaving
    // the row blank.
    EXPECT_EQ(list->model()->data(list->model()->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Untitled"));
}

TEST_F(ItemListTest, ARowsDragCarriesItsItem)
{
    const Item plans = *model->index().item(QStringLiteral("notes:a"));
    list->setRows({ItemRow{plans}});
    // No drag takes over the data here, so the test holds it and deletes it at the end.
    const std::unique_ptr<QMimeData> data(list->dragData(0));
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
    // The data carries just the item's id as bytes. The whole item is read from Dragging, which
    // dragData has filled by the time it returns.
    EXPECT_EQ(data->data(DropProvider::itemType), QByteArray("notes:a"));
    EXPECT_EQ(Dragging::item(), plans);

    // The chip under the pointer stays within its widest size.
    Item wordy = plans;
    // Five hundred wide letters run far past the limit, so the chip has to cut the title short.
    wordy.title = QString(500, QLatin1Char('w'));
    const QPixmap chip = ItemDragChip::pixmap(wordy, list->palette(), 1);
    // The text may take 280 and the padding 12 on each side, so the chip is at most 304 wide.
    EXPECT_LE(chip.width(), 280 + 2 * 12);
    EXPECT_GT(chip.height(), 18);
}

TEST_F(ItemListTest, ASecondaryClickShowsTheItemsMenu)
{
    list->setRows({ItemRow{*model->index().item(QStringLiteral("notes:a"))}});
    const QRect rect = list->visualRect(list->model()->index(0, 0));
    // The event takes the position twice, once in the viewport's coordinates and once on the
    // screen. Both must point at the same spot, since the first finds the row and the second is
    // where a menu can be placed.
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    // sendEvent returns only after the handler has run, so the menu must exist by the next line.
    // The list has to open it without waiting for a choice, or this call would not come back.
    QCoreApplication::sendEvent(list->viewport(), &event);
    QMenu *menu = list->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Open in Notes"))) << titles.join(QLatin1Char('|')).toStdString();
    // An open popup would keep taking the input, so it is closed before the fixture is torn down.
    menu->close();
}

TEST(SourceBadge, NamesTheAppOnceBeforeItsContainer)
{
    // A container equal to the app's name, or starting with it as "Mail Archive" does, already
    // names the app and stands alone. "Work" does not, so the app goes before it, and an empty
    // container leaves the app by itself.
    const struct {
        Source source;
        const char *container;
        const char *text;
    } cases[] = {
        {Source::notes, "Notes", "Notes"},
        {Source::notes, "Work", "Notes · Work"},
        {Source::notes, "", "Notes"},
        {Source::mail, "Mail Archive", "Mail Archive"},
    };
    for (const auto &c : cases) {
        Item item = ItemFactory::item(c.source, QStringLiteral("x"), QStringLiteral("x"));
        // The expected texts hold a middle dot, which is not ASCII, so both columns are read as
        // UTF-8.
        item.container = QString::fromUtf8(c.container);
        EXPECT_EQ(SourceBadge::text(item), QString::fromUtf8(c.text)) << c.container;
    }
}

// A picture for a person to look at, beside the test program: rows of several kinds in a light
// and a dark appearance.
TEST_F(ItemListTest, ScreenshotsOfRowsInLightAndDark)
{
    Item mail = ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("Lease renewal"));
    mail.snippet = QStringLiteral("The new terms are attached");
    mail.container = QStringLiteral("Inbox");
    mail.unread = true;
    // Times are taken from the model's own clock, here an hour back and below a day ahead, so
    // their wording fits the time the rows are painted for.
    mail.modified = model->time().now().adding(-3600);
    Item reminder = ItemFactory::item(Source::reminders, QStringLiteral("r"), QStringLiteral("Call the dentist"));
    reminder.container = QStringLiteral("Errands");
    reminder.due = model->time().now().adding(86400);
    const QList<ItemRow> rows{ItemRow{mail}, ItemRow{*model->index().item(QStringLiteral("notes:a")), std::nullopt, std::nullopt, true},
                              ItemRow{reminder}, ItemRow{*model->index().item(QStringLiteral("safari:p")), QStringLiteral("example.com"),
                                                         QStringLiteral("3 visits")}};
    const struct {
        const char *name;
        QColor window, text;
    } appearances[] = {{"light", QColor(0xF5, 0xF5, 0xF5), Qt::black}, {"dark", QColor(0x1E, 0x1E, 0x1E), Qt::white}};
    for (const auto &appearance : appearances) {
        // The second round starts from the palette the first one set. That leaves no light colours
        // behind in these roles, because each round sets the same four.
        QPalette palette = list->palette();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            palette.setColor(role, appearance.window);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            palette.setColor(role, appearance.text);
        list->setPalette(palette);
        list->setRows(rows);
        // Room for four rows of 52 each, 208 in all, so that the picture holds every row without
        // scrolling.
        list->resize(420, 4 * 52);
        // Item views put off their layout until the event loop runs. Laying out at once makes the
        // grab show the new rows at the new size.
        list->doItemsLayout();
        Screenshot::save(list->grab().toImage(), QStringLiteral("item-rows-%1").arg(QLatin1String(appearance.name)));
    }
}
} // namespace QUILLORY_UNITY_ID
