/*
 * Checks what a row shows for an item and what a drag of that item hands over. The row tests fill
 * in an item field by field and read back the title, the second line and the trailing date, with
 * the current moment passed in so that the wording does not hang on the clock. The drag tests
 * build the mime data and read it first as an outside program would, by its listed formats, and
 * then as this program does, through a drop provider.
 */
#include "QuilloryApp/Support/PageFixture.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Parts/ItemRow.h"

#include "Model/DropProvider.h"
#include "Model/Dragging.h"
#include "Model/MachineZone.h"
#include "Model/MimeDropProvider.h"
#include "Model/When.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Every item made here has the same id, which the drag tests expect back as bytes.
Item item(const QString &title, std::optional<QString> url = std::nullopt)
{
    Item made;
    made.id = QStringLiteral("notes:n1");
    made.source = Source::notes;
    made.title = title;
    made.url = std::move(url);
    return made;
}

Date berlin(QDate day, QTime time)
{
    return Date::fromDateTime(QDateTime(day, time, QTimeZone("Europe/Berlin")));
}

// In Berlin, as the page tests of the day pages; each case words its dates against a moment of
// its own, a Wednesday whose week it names.
class ItemRowTest : public PageFixture::Test {
protected:
    ItemRowTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}
};

} // namespace

TEST_F(ItemRowTest, TitleAndSecondLine)
{
    // The container follows the snippet after a dot only when both are there, and a given line
    // replaces the two together. An absent line and an empty one are different things, hence the
    // optional.
    const struct {
        const char *title, *snippet, *container;
        std::optional<QString> line;
        const char *shownTitle, *second;
    } cases[] = {
        {"", "", "", std::nullopt, "Untitled", ""},
        {"Plans", "", "Garden", std::nullopt, "Plans", "Garden"},
        {"Plans", "first bed", "Garden", std::nullopt, "Plans", "first bed · Garden"},
        {"Plans", "first bed", "", std::nullopt, "Plans", "first bed"},
        {"Plans", "first bed", "Garden", QStringLiteral("given"), "Plans", "given"},
    };
    for (const auto &c : cases) {
        ItemRow row{item(QString::fromUtf8(c.title))};
        row.item.snippet = QString::fromUtf8(c.snippet);
        row.item.container = QString::fromUtf8(c.container);
        row.line = c.line;
        EXPECT_EQ(row.title(), QString::fromUtf8(c.shownTitle)) << c.title;
        EXPECT_EQ(row.secondLine(), QString::fromUtf8(c.second)) << c.snippet << c.container;
    }
}

TEST_F(ItemRowTest, TheTrailWordsTheFirstDateTheItemHas)
{
    const Date now = berlin(QDate(2029, 3, 21), QTime(15, 0)); // a Wednesday
    ItemRow row{item(QStringLiteral("Plans"))};
    EXPECT_EQ(row.trailText(now), QString()) << "no date, nothing";

    // An all-day item starts at its day, stored as the machine's midnight.
    row.item.allDay = true;
    row.item.start = Date::fromDateTime(QDate(2029, 3, 21).startOfDay(MachineZone::current()));
    EXPECT_EQ(row.trailText(now), QStringLiteral("All day")) << "today's reads as its day, not its midnight";
    row.item.start = Date::fromDateTime(QDate(2029, 3, 22).startOfDay(MachineZone::current()));
    EXPECT_EQ(row.trailText(now), QStringLiteral("Tomorrow"));
    // Clears the all-day start so that the due date is the only date when the next steps begin.
    row.item.allDay = false;
    row.item.start.reset();

    // From here on the fields are added and never taken away, so every step shows the newer one
    // winning: the start over the due date, the modified date over the start, and a given trail
    // over them all.
    row.item.due = berlin(QDate(2029, 3, 22), QTime(9, 0));
    EXPECT_EQ(row.trailText(now), QStringLiteral("Tomorrow")) << "the day word alone, without a time";
    row.item.start = berlin(QDate(2029, 3, 24), QTime(9, 0));
    EXPECT_EQ(row.trailText(now), QStringLiteral("Saturday")) << "a start comes before a due date";
    row.item.modified = berlin(QDate(2029, 3, 21), QTime(9, 5));
    EXPECT_EQ(row.trailText(now), QStringLiteral("9:05 AM")) << "modified today: the time";
    row.item.modified = berlin(QDate(2029, 3, 20), QTime(23, 0));
    EXPECT_EQ(row.trailText(now), QStringLiteral("Yesterday"));
    row.trail = QStringLiteral("3 files");
    EXPECT_EQ(row.trailText(now), QStringLiteral("3 files"));
}

TEST_F(ItemRowTest, ADragOffersOnlyTextOutsideAndTheIdInside)
{
    const struct {
        const char *title;
        std::optional<QString> url;
        const char *text;
    } cases[] = {
        {"Plans", std::nullopt, "Plans"},
        {"", std::nullopt, "Untitled"},
        {"Report", QStringLiteral("/home/ann/report.pdf"), "Report"},
        {"Wall anchors", QStringLiteral("https://example.com/anchors"), "https://example.com/anchors"},
    };
    for (const auto &c : cases) {
        const Item dragged = item(QString::fromUtf8(c.title), c.url);
        const std::unique_ptr<ItemMimeData> data = dragProvider(dragged);
        // The private type is missing from the listed formats, yet asking for it by name returns
        // the id. That keeps the id out of what other programs are offered.
        EXPECT_EQ(data->formats(), QStringList{"text/plain"}) << c.title;
        // A web link is dragged as the link itself, while a file's path stays inside and its title
        // is given instead.
        EXPECT_EQ(data->text(), QString::fromUtf8(c.text)) << c.title;
        EXPECT_EQ(data->data(DropProvider::itemType), QByteArray("notes:n1"));
        EXPECT_EQ(Dragging::item(), dragged);
    }
}

TEST_F(ItemRowTest, ADropInThisProcessReadsTheItem)
{
    const std::unique_ptr<ItemMimeData> data = dragProvider(item(QStringLiteral("Plans")));
    const QList<std::shared_ptr<DropProvider>> providers = MimeDropProvider::providers(*data);
    ASSERT_EQ(providers.size(), 1);
    EXPECT_TRUE(providers.first()->conformsTo(DropProvider::itemType));
    // Filled through a reference and read right after the call, so the callback has to run before
    // loadData returns.
    std::optional<QByteArray> loaded;
    providers.first()->loadData(DropProvider::itemType, [&](std::optional<QByteArray> bytes) { loaded = bytes; });
    EXPECT_EQ(loaded, QByteArray("notes:n1"));
}
} // namespace QUILLORY_UNITY_ID
