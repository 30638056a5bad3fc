// The search page: what matches, what may be seen, and how it is grouped and worded.
#include "QuilloryApp/Support/ModelFixture.h"

#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"
#include "Views/Search/SearchResultsPage.h"
#include "Views/Search/SearchResultsView.h"

#include <QLabel>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

class SearchResultsPageTest : public ModelFixture::Test {};

// The page and its view made from the model's parts, as the page table makes them.
SearchResultsPage searchPage(const AppModel &model, const QString &query)
{
    return SearchResultsPage(model.items(), model.sources(), query);
}

// A Qt widget can be neither copied nor moved. This can return one by value only because the
// returned temporary is built directly in the caller's variable; giving it a name first would not
// compile.
SearchResultsView resultsView(AppModel &model, const QString &query)
{
    return SearchResultsView(ModelParts::rows(model), model.items(), model.sources(), model.changes(), query);
}

// The handles are what ties a person to an event: a contact and an event that carry the same
// address belong together. Left out, the item can be found by its title alone.
Item named(Source source, const QString &key, const QString &title, const QStringList &handles = {})
{
    Item item = ItemFactory::item(source, key, title);
    item.handles = handles;
    return item;
}

QStringList titles(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items)
        result.append(item.title);
    return result;
}

// The items of one group of the page, read whole.
QList<Item> itemsOf(const SearchResultsPage &page, const SearchResultsPage::Group &group)
{
    // A group holds no items of its own, only where it starts among the page's matches and how
    // many it has. With groups of 4 and 1, the second would be read as the stretch from 4, one
    // long.
    return page.matches().read(Stretch{group.first, group.count});
}

} // namespace

TEST_F(SearchResultsPageTest, TheSubtitleCountsAndAnEmptyResultSaysWhy)
{
    seed({named(Source::notes, QStringLiteral("a"), QStringLiteral("Tile samples"))});
    const auto model = make();
    EXPECT_EQ(searchPage(*model, QStringLiteral("tile")).subtitle(), QStringLiteral("1 match"));
    EXPECT_EQ(searchPage(*model, QStringLiteral("tile")).emptyLine(), std::nullopt);
    // The leading space is deliberate: the word still finds nothing, and the line below must quote
    // the query as typed, space included.
    const SearchResultsPage none = searchPage(*model, QStringLiteral(" grout"));
    EXPECT_EQ(none.subtitle(), QStringLiteral("0 matches"));
    EXPECT_EQ(none.title(), QStringLiteral("Search"));
    EXPECT_EQ(none.emptyLine(), QStringLiteral("No matches for \u201c grout\u201d."));

    // With no source enabled the reason changes: the same missing word now gets the line about
    // nothing being connected, which goes before the "No matches" wording.
    ModelSeam::setEnabled(*model, {});
    EXPECT_EQ(searchPage(*model, QStringLiteral("grout")).emptyLine(), QStringLiteral("Nothing is connected yet, so there is nothing to search."));

    // The view is made while no source is enabled, so its label must carry the same reason as the
    // page model above.
    SearchResultsView page = resultsView(*model, QStringLiteral(" grout"));
    EXPECT_EQ(page.subtitle(), QStringLiteral("0 matches"));
    ASSERT_NE(page.findChild<QLabel *>(QStringLiteral("emptyLine")), nullptr);
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("emptyLine"))->text(), QStringLiteral("Nothing is connected yet, so there is nothing to search."));
}

TEST_F(SearchResultsPageTest, APersonsNameFindsThemAndTheEventsTheyAreAskedToByStart)
{
    // None of the three event titles holds "Okafor". The events can be found only through this
    // address, which they share with the contact of that name.
    const QString mia = QStringLiteral("mia@example.com");
    Item late = named(Source::calendar, QStringLiteral("late"), QStringLiteral("Review"), {mia});
    late.start = Date{800100000};
    Item early = named(Source::calendar, QStringLiteral("early"), QStringLiteral("Kickoff"), {mia});
    early.start = Date{800000000};
    // It has no start, so it has no place by time and must come after both dated events.
    const Item undated = named(Source::calendar, QStringLiteral("undated"), QStringLiteral("Someday"), {mia});
    // The seeding order is undated, late, early, the reverse of what is expected, so a page that
    // kept the stored order would fail.
    seed({undated, late, early, named(Source::contacts, QStringLiteral("mia"), QStringLiteral("Mia Okafor"), {mia}),
          named(Source::notes, QStringLiteral("n"), QStringLiteral("Okafor visit")), named(Source::reminders, QStringLiteral("r"), QStringLiteral("Call Okafor"))});
    const auto model = make();
    const SearchResultsPage page = searchPage(*model, QStringLiteral("Okafor"));
    const QList<SearchResultsPage::Group> groups = page.groups();
    QList<Source> order;
    for (const SearchResultsPage::Group &group : groups)
        order.append(group.source);
    EXPECT_EQ(order, (QList<Source>{Source::calendar, Source::reminders, Source::contacts, Source::notes})) << "the sources' own order";
    // 800000000 comes before 800100000, so "Kickoff" stands before "Review", and "Someday",
    // without a start, is last. Group 0 is the calendar and group 2 the contacts, by the order
    // checked above.
    EXPECT_EQ(titles(itemsOf(page, groups[0])), (QStringList{"Kickoff", "Review", "Someday"}));
    EXPECT_EQ(titles(itemsOf(page, groups[2])), QStringList{"Mia Okafor"});
}

TEST_F(SearchResultsPageTest, APrivateItemIsNeitherListedNorCounted)
{
    seed({named(Source::notes, QStringLiteral("a"), QStringLiteral("Tile one")), named(Source::notes, QStringLiteral("b"), QStringLiteral("Tile two"))});
    {
        // The index lives in a block of its own so that it is closed before the model is made on
        // the same path. The model then starts with the mark already stored. The id is the source
        // and the key joined by a colon, so "notes:b" is "Tile two".
        Index index(indexPath(), std::nullopt);
        index.setPrivate(QStringLiteral("notes:b"), true);
    }
    const auto model = make();
    const SearchResultsPage results = searchPage(*model, QStringLiteral("tile"));
    // The list and the count are both checked, since a private item left out of one could still
    // give itself away in the other.
    EXPECT_EQ(titles(results.matches().all()), QStringList{"Tile one"});
    EXPECT_EQ(results.subtitle(), QStringLiteral("1 match"));
}

TEST_F(SearchResultsPageTest, ThePageFollowsTheIndexAndBuildsItsGroups)
{
    seed({named(Source::notes, QStringLiteral("a"), QStringLiteral("Tile one")), named(Source::contacts, QStringLiteral("t"), QStringLiteral("Tilda Tile"))});
    const auto model = make();
    // The launch's reads land first, so none puts back what the test takes out below.
    ASSERT_TRUE(until([&] { return model->tasks().unfinished() == 0; }));
    SearchResultsView page = resultsView(*model, QStringLiteral("tile"));
    page.resize(800, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Each group of the list: its heading and its rows.
    const auto groups = [&page] {
        // Walks the rows once: a heading opens a new group, and an actionable row joins the group
        // opened last. Rows before the first heading and rows that can't be acted on are skipped.
        // The page is captured by reference, so each call reads the rows as they are then.
        QList<QPair<QString, QList<ListRow>>> found;
        for (const ListRow &row : page.list().rows()) {
            if (const HeadingRow *heading = row.as<HeadingRow>())
                found.append({heading->label, {}});
            else if (row.actionable() && !found.isEmpty())
                found.last().second.append(row);
        }
        return found;
    };
    EXPECT_EQ(page.subtitle(), QStringLiteral("2 matches"));
    // Fatal, because the lines below index into the groups.
    ASSERT_EQ(groups().size(), 2);
    ASSERT_EQ(groups()[0].second.size(), 1);
    EXPECT_NE(groups()[0].second[0].as<PersonRow>(), nullptr) << "contacts are person rows";

    // Emptying a source in the index does not go through the model, so the revision is bumped by
    // hand to tell the page, and the spin lets its refresh run. Of "Tile one" and "Tilda Tile"
    // only the contact is left, so one match in one group.
    model->index().replace(Source::notes, {});
    model->bumpRevision();
    spin();
    EXPECT_EQ(page.subtitle(), QStringLiteral("1 match"));
    EXPECT_EQ(groups().size(), 1);
}
} // namespace QUILLORY_UNITY_ID
