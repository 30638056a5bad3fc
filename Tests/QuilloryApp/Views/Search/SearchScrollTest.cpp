// The search page reads the matches of its first screen, not all it found, and the others as the
// user scrolls to them: scrolled to the end it lists what the whole search gives, app by app.
#include "QuilloryApp/Support/PageFixture.h"

#include "Index/Index.h"
#include "Index/ItemReads.h"
#include "Model/Place.h"
#include "Views/Main/PageTable.h"
#include "Views/Parts/Page.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Search/SearchResultsPage.h"

#include <QTest>

#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

class SearchScroll : public PageFixture::Test {
protected:
    SearchScroll() : PageFixture::Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        // Every kind of row, close to the search's limit in all: notes and reminders that hold the
        // word, people named for it whose events do not, the events written latest
        // first and one without a start, and a Finder copy of a note's file.
        QList<Item> seeded;
        for (int at = 0; at < 100; ++at)
            seeded.append(ItemFactory::item(Source::notes, QStringLiteral("n%1").arg(at), QStringLiteral("Tile note %1").arg(at)));
        for (int at = 0; at < 60; ++at)
            seeded.append(ItemFactory::item(Source::reminders, QStringLiteral("r%1").arg(at), QStringLiteral("Order tile %1").arg(at)));
        for (int at = 0; at < 6; ++at) {
            Item card = ItemFactory::item(Source::contacts, QStringLiteral("c%1").arg(at), QStringLiteral("Tilda Tile %1").arg(at));
            card.handles = {QStringLiteral("tilda%1@example.com").arg(at)};
            seeded.append(card);
            for (int event = 0; event < 5; ++event) {
                Item meeting = ItemFactory::item(Source::calendar, QStringLiteral("e%1-%2").arg(at).arg(event), QStringLiteral("Meeting"));
                meeting.handles = card.handles;
                if (event != 2)
                    meeting.start = instant.adding(3600.0 * (100 - 5 * at - event));
                seeded.append(meeting);
            }
        }
        Item file = ItemFactory::item(Source::finder, QStringLiteral("f"), QStringLiteral("Tile note 3"));
        file.url = QStringLiteral("file:///notes/3");
        seeded.append(file);
        seeded[3].url = file.url;
        AppModel &started = start(seeded);
        ASSERT_TRUE(until([&] { return started.sources().busy().isEmpty(); }));
        spin();
    }

    std::unique_ptr<Page> show(const QString &query)
    {
        std::unique_ptr<Page> page(PageTable::make(*model, Place{Pane{Pane::Kind::home}, query}));
        page->resize(1100, 900);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        spin();
        return page;
    }
};

// The list's rows as text: an app's heading with its count, a match's id.
QStringList shown(const LongList &list)
{
    QStringList rows;
    for (const ListRow &row : list.rows()) {
        if (const HeadingRow *heading = row.as<HeadingRow>())
            rows.append(heading->label + QLatin1Char(' ') + QString::number(heading->count.value_or(-1)));
        else if (const Item *item = row.item())
            rows.append(item->id);
    }
    return rows;
}

// What the page lists for the whole search as the index gives it: each app's matches in the
// sources' order, the calendar's by start and those without one last, and no Finder copy.
QStringList listed(const QList<Item> &found)
{
    QStringList rows;
    for (Source source : SourceInfo::allCases()) {
        QList<Item> group;
        for (const Item &item : found) {
            if (item.source == source && !(source == Source::finder && item.url == QStringLiteral("file:///notes/3")))
                group.append(item);
        }
        if (group.isEmpty())
            continue;
        if (source == Source::calendar)
            std::stable_sort(group.begin(), group.end(), [](const Item &a, const Item &b) { return a.start.value_or(Date::distantFuture()) < b.start.value_or(Date::distantFuture()); });
        rows.append(appName(source) + QLatin1Char(' ') + QString::number(group.size()));
        for (const Item &item : group)
            rows.append(item.id);
    }
    return rows;
}

void scrollToTheEnd(LongList &list)
{
    list.setFocus();
    for (int press = 0; press < 100 && list.rowModel().hasMore(); ++press) {
        QTest::keyClick(list.viewport(), Qt::Key_End);
        QTest::qWait(5);
    }
    EXPECT_FALSE(list.rowModel().hasMore());
}

TEST_F(SearchScroll, AFirstScreenReadsAboutAScreenOfMatchesAndTheEndListsTheWholeSearch)
{
    const QList<Item> whole = model->index().searchWithGuests(QStringLiteral("tile"), SearchResultsPage::limit);
    ASSERT_EQ(whole.size(), 100 + 60 + 6 + 1 + 30);

    const qint64 before = ItemReads::count();
    const std::unique_ptr<Page> page = show(QStringLiteral("tile"));
    const qint64 read = ItemReads::count() - before;
    EXPECT_GT(read, 0);
    EXPECT_LE(read, 60) << "of " << whole.size();
    EXPECT_EQ(page->subtitle(), QStringLiteral("196 matches")) << "the Finder copy is left out";
    LongList &list = static_cast<ListPage &>(*page).list();
    const QStringList first = shown(list);
    EXPECT_EQ(first.first(), QStringLiteral("Calendar 30"));
    EXPECT_LT(first.size(), 80);

    scrollToTheEnd(list);
    EXPECT_EQ(shown(list), listed(whole));
}

} // namespace

} // namespace QUILLORY_UNITY_ID
