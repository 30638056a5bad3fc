// The display-zone picker: the zones it can find, how a query finds them, the rows it shows
// for the model's state, and the popup's keys and clicks.
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DisplayTime.h"
#include "Model/When.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Parts/ZoneButton.h"
#include "Views/Parts/ZoneList.h"
#include "Views/Parts/ZonePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

QStringList ids(const QList<ZoneList::Row> &rows)
{
    QStringList listed;
    for (const ZoneList::Row &row : rows)
        listed << row.id;
    return listed;
}

// Checks what may be in the list and its order without naming the full set, which differs with the
// time zone data of the system.
TEST(ZoneListTest, AllKeepsPlacesInTheSystemsOrder)
{
    const QStringList &all = ZoneList::all();
    EXPECT_TRUE(all.contains(QStringLiteral("America/New_York")));
    EXPECT_TRUE(all.contains(QStringLiteral("Asia/Tokyo")));
    for (const QString &id : all) {
        // An identifier without a slash, such as "UTC", is not a place and must not be listed.
        EXPECT_TRUE(id.contains(QLatin1Char('/'))) << id.toStdString();
        EXPECT_FALSE(id.startsWith(QLatin1String("Etc/"))) << id.toStdString();
    }
    QStringList system;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
        system << QString::fromUtf8(id);
    qsizetype last = -1;
    for (const QString &id : all) {
        // Each search starts just after the previous hit. An identifier that is missing or comes
        // too early gives -1, which is never greater than last, so the assertion catches both,
        // even for the first identifier, where last is -1 as well.
        const qsizetype at = system.indexOf(id, last + 1);
        ASSERT_GT(at, last) << id.toStdString() << " out of the system's order";
        last = at;
    }
}

TEST(ZoneListTest, CityAndRegionOfAnIdentifier)
{
    // The city is the last part of the identifier with underscores turned into spaces, and the
    // region is the parts before it joined by a middle dot. Empty parts are dropped, so
    // "Asia//Tokyo/" still gives Tokyo in Asia, and an identifier of one part has an empty region.
    const struct {
        QString id;
        QString city;
        QString region;
    } cases[] = {
        {QStringLiteral("America/New_York"), QStringLiteral("New York"), QStringLiteral("America")},
        {QStringLiteral("America/Argentina/Buenos_Aires"), QStringLiteral("Buenos Aires"), QStringLiteral("America \u00B7 Argentina")},
        {QStringLiteral("Europe/London"), QStringLiteral("London"), QStringLiteral("Europe")},
        {QStringLiteral("UTC"), QStringLiteral("UTC"), QString()},
        {QStringLiteral("Asia//Tokyo/"), QStringLiteral("Tokyo"), QStringLiteral("Asia")},
    };
    for (const auto &one : cases) {
        EXPECT_EQ(ZoneList::city(one.id), one.city) << one.id.toStdString();
        EXPECT_EQ(ZoneList::region(one.id), one.region) << one.id.toStdString();
    }
}

TEST(ZoneListTest, AQueryFindsCitiesIdentifiersAndWholeAbbreviations)
{
    // The instant is fixed because a zone's abbreviation can change with the season: New York is
    // EST in January and EDT in July.
    const Date winter = at("UTC", 2026, 1, 15, 12);
    // value(0) gives an empty string for an empty list, so a search that finds nothing fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(ZoneList::found(QStringLiteral("new_york"), winter).value(0), QStringLiteral("America/New_York"));
    EXPECT_EQ(ZoneList::found(QStringLiteral("NEW YORK"), winter).value(0), QStringLiteral("America/New_York"));
    EXPECT_TRUE(ZoneList::matches(QStringLiteral("Asia/Tokyo"), QStringLiteral("jst"), winter));
    EXPECT_TRUE(ZoneList::found(QStringLiteral("JST"), winter).contains(QStringLiteral("Asia/Tokyo")));
    // An abbreviation has to be typed whole, though in either case: "jst" and "JST" find Tokyo,
    // "JS" does not.
    EXPECT_FALSE(ZoneList::found(QStringLiteral("JS"), winter).contains(QStringLiteral("Asia/Tokyo")));
    EXPECT_TRUE(ZoneList::found(QStringLiteral("zzz"), winter).isEmpty());
    // Neither bare names nor "Etc/" zones are found, whatever is typed.
    EXPECT_TRUE(ZoneList::found(QStringLiteral("UTC"), winter).filter(QStringLiteral("Etc/")).isEmpty());
    EXPECT_FALSE(ZoneList::found(QStringLiteral("GMT"), winter).contains(QStringLiteral("GMT")));

    // Many zones hold an "a": the first ten in the system's order.
    const QStringList many = ZoneList::found(QStringLiteral("a"), winter);
    ASSERT_EQ(many.size(), 10);
    // The expected ten are worked out from all() and matches() rather than written down, so the
    // check of order and limit holds whatever zones the system knows.
    QStringList expected;
    for (const QString &id : ZoneList::all()) {
        if (expected.size() < 10 && ZoneList::matches(id, QStringLiteral("a"), winter))
            expected << id;
    }
    EXPECT_EQ(many, expected);
}

TEST(ZoneListTest, TrimmedTakesOnlySpacesAndTabs)
{
    EXPECT_EQ(ZoneList::trimmed(QStringLiteral(" \tParis\t ")), QStringLiteral("Paris"));
    EXPECT_EQ(ZoneList::trimmed(QStringLiteral(" \t ")), QString());
    // Unlike QString::trimmed, this leaves a line break in place.
    EXPECT_EQ(ZoneList::trimmed(QStringLiteral("\nParis")), QStringLiteral("\nParis"));
}

class ZonePickerTest : public PageFixture::Test {
protected:
    ZonePickerTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}
};

TEST_F(ZonePickerTest, RowsForTheMachinesZoneAndForAZoneAbroad)
{
    auto model = make();
    // Berlin is put among the recent zones although it is the machine's own zone here, to show
    // that it is not offered as a recent one.
    ModelSeam::setRecentZones(*model, {QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/Berlin"), QStringLiteral("Europe/London")});

    ZoneList home(model->time(), QString());
    EXPECT_EQ(home.city(), QStringLiteral("Berlin"));
    EXPECT_EQ(ids(home.rows()), (QStringList{QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/London")}));
    // Without a query nothing counts as a first result, even with recent zones listed.
    EXPECT_EQ(home.first(), std::nullopt);

    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    const QTimeZone tokyo("Asia/Tokyo");
    // A query of only spaces and a tab counts as no query, so the recent zones are still shown.
    ZoneList abroad(model->time(), QStringLiteral("  \t"));
    EXPECT_EQ(abroad.city(), QStringLiteral("Tokyo"));
    EXPECT_EQ(abroad.line(), When::clock(tokyo, model->time().now()) + QStringLiteral(" \u00B7 GMT+9"));
    const QList<ZoneList::Row> rows = abroad.rows();
    // Three recent zones leave two rows: Tokyo is left out as the zone now shown, and Berlin
    // appears once, as the way back, ahead of London.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (ZoneList::Row{QStringLiteral("Europe/Berlin"), QStringLiteral("Back to Mac time"), true, QStringLiteral("Berlin"),
                                      When::clock(QTimeZone("Europe/Berlin"), model->time().now()), When::offset(QTimeZone("Europe/Berlin"), model->time().now())}));
    EXPECT_EQ(rows[1], (ZoneList::Row{QStringLiteral("Europe/London"), QStringLiteral("London"), false, QStringLiteral("Europe"),
                                      When::clock(QTimeZone("Europe/London"), model->time().now()), When::offset(QTimeZone("Europe/London"), model->time().now())}));

    ZoneList searching(model->time(), QStringLiteral(" new_york "));
    // Row 0 is the way back to Berlin, which stays on top during a search too, so the first result
    // is row 1. first() skips the way back and gives the result itself.
    EXPECT_EQ(ids(searching.rows()).value(1), QStringLiteral("America/New_York"));
    EXPECT_EQ(searching.first(), QStringLiteral("America/New_York"));

    ZoneList nothing(model->time(), QStringLiteral(" zzz "));
    EXPECT_EQ(ids(nothing.rows()), QStringList{QStringLiteral("Europe/Berlin")});
    // The note quotes the query without the spaces around it.
    EXPECT_EQ(nothing.nothingFound(), QStringLiteral("No place called \u201Czzz\u201D."));
    EXPECT_EQ(nothing.first(), std::nullopt);
}

// Collects the texts of both kinds of label in two passes, so their order is not the order on
// screen; use it only to ask whether a text is there. Hidden labels are included.
QStringList texts(const QWidget &widget)
{
    QStringList shown;
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            shown << label->text();
    }
    for (const SectionLabel *label : widget.findChildren<SectionLabel *>())
        shown << label->text();
    return shown;
}

// Whether some pixel of the widget is drawn in that colour.
bool drawsIn(QWidget &widget, const QColor &ink)
{
    // The size has to follow the current text before the grab, or a text that has just grown could
    // be cut off.
    widget.adjustSize();
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            // The differences of the three channels are added up: a pixel that is 3 off in each
            // gives 9 and counts, one that is 4 off in each gives 12 and does not.
            if (std::abs(seen.red() - ink.red()) + std::abs(seen.green() - ink.green()) + std::abs(seen.blue() - ink.blue()) < 12)
                return true;
        }
    }
    return false;
}

// Follows one button through two openings: the first chooses New York by typing and Return, the
// second goes back by clicking a row. The second half needs the zone set by the first, since only
// then is the top row the way back.
TEST_F(ZonePickerTest, TheButtonOpensAPopupWhoseRowsAndReturnChoose)
{
    auto model = make();
    ZoneButton button(model->time(), model->changes());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Show times in another place"));
    EXPECT_TRUE(button.text().isEmpty());
    button.show();

    QTest::mouseClick(&button, Qt::LeftButton);
    ZonePicker *picker = button.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(picker->width(), 300);
    EXPECT_TRUE(texts(*picker).contains(QStringLiteral("Times shown in")));
    EXPECT_TRUE(texts(*picker).contains(QStringLiteral("Your calendars are not changed. Only the times you see here move.")));
    QLineEdit *field = picker->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Find a city"));

    // Return with nothing found does nothing.
    QTest::keyClicks(field, QStringLiteral("zzz"));
    EXPECT_TRUE(texts(*picker).contains(QStringLiteral("No place called \u201Czzz\u201D.")));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(model->time().zoneID(), std::nullopt);

    // setText replaces the "zzz" left in the field, while more key clicks would be added to it.
    field->setText(QStringLiteral("new_york"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(model->time().zoneID(), QStringLiteral("America/New_York"));
    EXPECT_FALSE(button.isOpen());
    // Only the start is compared; what follows the city is left open here.
    EXPECT_TRUE(button.text().startsWith(QStringLiteral("New York ")));
    EXPECT_TRUE(drawsIn(button, Color::accent(button.palette())));

    // A reopened picker starts empty and offers the way back first.
    QTest::mouseClick(&button, Qt::LeftButton);
    // The picker is asked for again after reopening, so the test does not rely on the earlier
    // pointer still being the one in use.
    picker = button.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->findChild<QLineEdit *>()->text().isEmpty());
    const QList<QAbstractButton *> rows = picker->rows();
    ASSERT_FALSE(rows.isEmpty());
    QTest::mouseClick(rows.first(), Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    // Going back clears the chosen zone rather than storing Europe/Berlin as a choice, which is
    // why the button loses both its text and its accent colour.
    EXPECT_EQ(model->time().zoneID(), std::nullopt);
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(drawsIn(button, Color::accent(button.palette())));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
