// The panel for a new world clock: what a query finds, what is skipped, the eight-row limit, and
// the popup's typing, Return and clicks.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/When.h"
#include "Views/Clocks/CityFinder.h"
#include "Views/Clocks/CityFinderView.h"
#include "Views/Parts/ZoneList.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Every finder and clock in this file reads this one instant, so a time worked out in a test and a
// time in a row can be compared as text.
const Date winter = at("UTC", 2026, 1, 15, 12);

// Takes the ids in row order, so a test can check the order and the limit as well as what was
// found.
QStringList ids(const CityFinder &finder)
{
    QStringList listed;
    for (const CityFinder::Row &row : finder.rows())
        listed << row.id;
    return listed;
}

TEST(CityFinderTest, QueriesFindPlacesByCityIdentifierOrWholeAbbreviation)
{
    // The query is matched without regard to case and with the blanks around it dropped. An
    // abbreviation has to be whole: "JST" and "jst" find Tokyo, while "JS" finds nothing there.
    const struct {
        QString query;
        QString id;
        bool found;
    } cases[] = {
        {QStringLiteral("york"), QStringLiteral("America/New_York"), true},
        {QStringLiteral("new york"), QStringLiteral("America/New_York"), true},
        {QStringLiteral("  New York\t"), QStringLiteral("America/New_York"), true},
        {QStringLiteral("america/new"), QStringLiteral("America/New_York"), true},
        {QStringLiteral("JST"), QStringLiteral("Asia/Tokyo"), true},
        {QStringLiteral("jst"), QStringLiteral("Asia/Tokyo"), true},
        {QStringLiteral("JS"), QStringLiteral("Asia/Tokyo"), false},
        {QStringLiteral("UTC"), QStringLiteral("UTC"), false},
        {QStringLiteral("Etc/"), QStringLiteral("Etc/GMT+5"), false},
    };
    for (const auto &one : cases)
        EXPECT_EQ(ids(CityFinder(one.query, {}, winter)).contains(one.id), one.found) << one.query.toStdString();
    // These three words are the likeliest to bring up zones that are not places. Whatever rows
    // they do list must have a region and a slash, and must sit outside Etc/.
    for (const QString &query : {QStringLiteral("UTC"), QStringLiteral("Etc"), QStringLiteral("GMT")}) {
        for (const QString &id : ids(CityFinder(query, {}, winter))) {
            EXPECT_TRUE(id.contains(QLatin1Char('/'))) << id.toStdString();
            EXPECT_FALSE(id.startsWith(QLatin1String("Etc/"))) << id.toStdString();
        }
    }
}

TEST(CityFinderTest, ARowCarriesCityRegionAndTheTimeThere)
{
    const QList<CityFinder::Row> rows = CityFinder(QStringLiteral("buenos"), {}, winter).rows();
    // An assertion, since the lines below index the first row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, QStringLiteral("America/Argentina/Buenos_Aires"));
    EXPECT_EQ(rows[0].city, QStringLiteral("Buenos Aires"));
    EXPECT_EQ(rows[0].region, QStringLiteral("America \u00B7 Argentina"));
    // Buenos Aires is three hours behind GMT: its time, not the machine's.
    EXPECT_EQ(rows[0].clock, When::clock(QTimeZone("America/Argentina/Buenos_Aires"), winter));
    // At noon UTC it is 09:00 in Buenos Aires, so a row that ignored its zone would show the text
    // ruled out here.
    EXPECT_NE(rows[0].clock, When::clock(QTimeZone("UTC"), winter));
}

TEST(CityFinderTest, ManyMatchesShowTheFirstEightInTheSystemsOrder)
{
    // The expected list is taken from ZoneList::all() and not written out, because the zones and
    // their order depend on the system's own list.
    QStringList expected;
    for (const QString &id : ZoneList::all()) {
        if (id.startsWith(QLatin1String("America/")))
            expected << id;
    }
    // Nine matches are the least this test needs, one to skip and eight to show. Twenty makes sure
    // the limit really cuts the list.
    ASSERT_GE(expected.size(), 20);
    const CityFinder finder(QStringLiteral("america/"), {}, winter);
    EXPECT_EQ(ids(finder), expected.mid(0, 8));
    EXPECT_EQ(finder.first(), expected.first());
    EXPECT_FALSE(finder.nothingFound());

    // A skipped place leaves its row to the next one.
    const CityFinder skipping(QStringLiteral("america/"), {expected.first()}, winter);
    // Skipping comes before the limit: with entry 0 skipped, the rows are entries 1 to 8 and still
    // number eight.
    EXPECT_EQ(ids(skipping), expected.mid(1, 8));
}

TEST(CityFinderTest, NothingToOfferSaysSoOnlyForATypedQuery)
{
    // An empty or blank query gives no rows and no note. A typed query gives a note that quotes it
    // trimmed, so " zzqx " appears without its blanks. A place that is skipped counts as not
    // found.
    const struct {
        QString query;
        QSet<QString> skip;
        std::optional<QString> note;
    } cases[] = {
        {QString(), {}, std::nullopt},
        {QStringLiteral("   \t "), {}, std::nullopt},
        {QStringLiteral(" zzqx "), {}, QStringLiteral("No place called \u201Czzqx\u201D.")},
        {QStringLiteral("Kathmandu"), {QStringLiteral("Asia/Kathmandu")}, QStringLiteral("No place called \u201CKathmandu\u201D.")},
    };
    for (const auto &one : cases) {
        const CityFinder finder(one.query, one.skip, winter);
        EXPECT_TRUE(finder.rows().isEmpty()) << one.query.toStdString();
        EXPECT_EQ(finder.nothingFound(), one.note) << one.query.toStdString();
        EXPECT_FALSE(finder.first());
    }
}

// Members are destroyed in reverse order, so the view goes before the list its callback appends to
// and before the clock. Keep the view last.
class CityFinderViewTest : public ::testing::Test {
protected:
    VirtualClock clock{winter};
    ScopedClock scoped{clock};
    QStringList picked;
    CityFinderView view{QStringLiteral("Add a city"), {QStringLiteral("Europe/London")},
                        [this](const QString &id) { picked << id; }};
};

TEST_F(CityFinderViewTest, TypingListsPlacesAndReturnPicksTheFirst)
{
    view.show();
    // Focus and key presses are tested only once the window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.field()->hasFocus());
    EXPECT_EQ(view.field()->placeholderText(), QStringLiteral("Find a city"));
    EXPECT_TRUE(view.rows().isEmpty());

    QTest::keyClicks(view.field(), QStringLiteral("america/"));
    EXPECT_EQ(view.rows().size(), 8);
    QTest::keyClick(view.field(), Qt::Key_Return);
    // The view skips Europe/London and this finder skips nothing, but "america/" cannot match
    // London, so both have the same first row.
    EXPECT_EQ(picked, QStringList{ids(CityFinder(QStringLiteral("america/"), {}, winter)).first()});
    // The panel stays; closing is up to whoever showed it.
    EXPECT_TRUE(view.isVisible());

    // Replaces "america/" where typing would append to it, and shows that the rows follow the text
    // however it changes.
    view.field()->setText(QStringLiteral("tokyo"));
    ASSERT_EQ(view.rows().size(), 1);
    QTest::mouseClick(view.rows().first(), Qt::LeftButton);
    EXPECT_EQ(picked.last(), QStringLiteral("Asia/Tokyo"));
}

TEST_F(CityFinderViewTest, ReturnWithOnlySkippedMatchesPicksNothing)
{
    view.show();
    view.field()->setText(QStringLiteral("London"));
    // Only Europe/London is called London.
    EXPECT_TRUE(view.rows().isEmpty());
    auto *note = view.findChild<QLabel *>(QStringLiteral("nothingFound"));
    // findChild gives null when no label has that name, and the next line reads through the
    // pointer.
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("No place called \u201CLondon\u201D."));
    // With no rows there is no first place, so Return must leave the callback uncalled.
    QTest::keyClick(view.field(), Qt::Key_Return);
    EXPECT_TRUE(picked.isEmpty());
}

} // namespace

} // namespace QUILLORY_UNITY_ID
