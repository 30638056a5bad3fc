// The Clocks card: its line range and rows for a line count, the wording of each clock's day and
// hour difference, which row is shown, the menus and clicks, and the dials' day and night.
#include "ClockFixture.h"
#include "Model/DisplayTime.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/Reference.h"

#include "Model/When.h"
#include "Pasteboard.h"
#include "Views/Clocks/AddRow.h"
#include "Views/Clocks/CityFinderView.h"
#include "Views/Clocks/CityRow.h"
#include "Views/Clocks/ClocksCard.h"
#include "Views/Clocks/Dial.h"
#include "Views/Clocks/UnderCard.h"
#include "Views/Home/CardMenu.h"
#include "Views/Home/HomeCards.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Main/ModelParts.h"

#include <QAbstractButton>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <QPainter>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// The same list fills the store and gives the expected row ids, so its order matters. It holds
// twelve places; mid() stops at the end, so a larger count would still give twelve.
QStringList cityList(int count)
{
    const QStringList places{"Asia/Tokyo",       "Europe/Paris",     "America/New_York", "Asia/Kolkata",   "Australia/Sydney",
                             "Africa/Cairo",     "America/Chicago",  "Asia/Dubai",       "Europe/Berlin",  "Pacific/Auckland",
                             "America/Sao_Paulo", "Asia/Singapore"};
    return places.mid(0, count);
}

// Hidden entries are left out and a separator becomes "-", so one list comparison checks the
// wording, the order and the grouping of a menu.
QStringList titles(const QList<MenuEntry> &entries)
{
    QStringList shown;
    for (const MenuEntry &entry : entries) {
        if (entry.shown)
            shown << (entry.kind == MenuEntry::Kind::separator ? QStringLiteral("-") : entry.title);
    }
    return shown;
}

// Runs the first shown entry with this title, as a click on it would. Callers pass a menu made in
// the same expression, which lives until the call ends, so the action may change the model without
// pulling the entry away. A missing title fails the test but does not stop it.
void choose(const QList<MenuEntry> &entries, const QString &title)
{
    for (const MenuEntry &entry : entries) {
        if (entry.shown && entry.title == title) {
            // One entry at most is run; the return right after keeps a second entry of the same
            // title from running too.
            entry.action();
            return;
        }
    }
    ADD_FAILURE() << "no entry " << title.toStdString();
}

using ClocksCardTest = ClockFixture;

TEST_F(ClocksCardTest, LinesRowsTailAndFooterFollowTheCities)
{
    // The machine has a row of its own, so three cities make four clocks. In these cases the lower
    // end of the range is the number of clocks up to five, and the upper end is one more, for the
    // add row, up to twelve. Six cities give 5 to 8, and eleven give 5 to 12 and not 13. At n
    // lines the card shows as many clocks as fit, and the footer counts the rest: seven clocks at
    // five lines leave "2 more".
    const struct {
        int cities;
        CardBody::Lines lines;
        int n;
        int rows;
        ClocksCard::Tail tail;
        std::optional<QString> footer;
    } cases[] = {
        {0, {1, 2}, 2, 1, ClocksCard::Tail::addRow, std::nullopt},
        {0, {1, 2}, 1, 1, ClocksCard::Tail::note, std::nullopt},
        {3, {4, 5}, 4, 4, ClocksCard::Tail::none, std::nullopt},
        {3, {4, 5}, 5, 4, ClocksCard::Tail::addRow, std::nullopt},
        {6, {5, 8}, 5, 5, ClocksCard::Tail::none, QStringLiteral("2 more")},
        {11, {5, 12}, 6, 6, ClocksCard::Tail::none, QStringLiteral("6 more")},
        {11, {5, 12}, 12, 12, ClocksCard::Tail::none, std::nullopt},
        {12, {5, 12}, 12, 12, ClocksCard::Tail::none, QStringLiteral("1 more")},
    };
    for (const auto &one : cases) {
        // Replaces the cities of the case before, so the cases do not add up.
        store().setCities(cityList(one.cities));
        const ClocksCard card(clocksParts(), 5);
        const std::string what = std::to_string(one.cities) + " cities at " + std::to_string(one.n);
        EXPECT_EQ(card.lines().lower, one.lines.lower) << what;
        EXPECT_EQ(card.lines().upper, one.lines.upper) << what;
        const QList<ClocksCard::Row> rows = card.rows(one.n);
        // An assertion, since the checks below take the first row and index the others.
        ASSERT_EQ(rows.size(), one.rows) << what;
        EXPECT_TRUE(rows.first().mac) << what;
        // Starts at 1 because row 0 is the machine's; row i therefore belongs to city i - 1.
        for (int i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].id, cityList(one.cities)[i - 1]) << what;
        // The tail is what fills a line left over after the clocks. Three cities fill four lines,
        // so only a fifth has room for the add row. With no cities and a single line, the card has
        // a note in its place.
        EXPECT_EQ(card.tail(one.n), one.tail) << what;
        EXPECT_EQ(card.footer(one.n), one.footer) << what;
    }
}

TEST_F(ClocksCardTest, DetailWordsTheDayAndTheHoursFromTheMachine)
{
    // Hours have one decimal at most and none when whole. Kathmandu is 5:45 ahead of GMT, so 5.75
    // reads 5.8, while its 0.25 ahead of Kolkata reads 0.2: a tie goes to the even digit. Only
    // exactly one hour is "hr"; half an hour is "0.5 hrs". The day compares the two calendar
    // dates: 23:30 in London is 00:30 the next day in Paris, and 02:00 in London is 21:00 the day
    // before in New York.
    const struct {
        const char *machine;
        const char *zone;
        Date now;
        QString detail;
    } cases[] = {
        {"Europe/London", "Asia/Kathmandu", noon, QStringLiteral("Today \u00B7 5.8 hrs ahead")},
        {"Europe/London", "Asia/Kolkata", noon, QStringLiteral("Today \u00B7 5.5 hrs ahead")},
        {"Europe/London", "Europe/Paris", noon, QStringLiteral("Today \u00B7 1 hr ahead")},
        {"Europe/London", "Europe/Paris", at("Europe/London", 2026, 1, 15, 23, 30), QStringLiteral("Tomorrow \u00B7 1 hr ahead")},
        {"Europe/London", "Asia/Tokyo", noon, QStringLiteral("Today \u00B7 9 hrs ahead")},
        {"Europe/London", "America/New_York", at("Europe/London", 2026, 1, 15, 2), QStringLiteral("Yesterday \u00B7 5 hrs behind")},
        {"Europe/London", "America/St_Johns", noon, QStringLiteral("Today \u00B7 3.5 hrs behind")},
        {"Europe/London", "Africa/Abidjan", noon, QStringLiteral("Today \u00B7 same time")},
        {"Asia/Kolkata", "Asia/Karachi", noon, QStringLiteral("Today \u00B7 0.5 hrs behind")},
        {"Asia/Kolkata", "Asia/Kathmandu", noon, QStringLiteral("Today \u00B7 0.2 hrs ahead")},
    };
    for (const auto &one : cases) {
        // The machine's zone is an argument, so the Kolkata cases need no change to the machine
        // the fixture set up.
        EXPECT_EQ(ClocksCard::detail(QTimeZone(one.zone), QTimeZone(one.machine), one.now), one.detail) << one.zone;
    }
}

TEST_F(ClocksCardTest, TheMachinesRowAndAnUnknownZone)
{
    // The store keeps an identifier it is given even when no such zone exists, so the card has to
    // cope with one.
    store().setCities({QStringLiteral("Mars/Olympus_Mons")});
    const QList<ClocksCard::Row> rows = ClocksCard(clocksParts(), 5).rows(2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("This Mac"));
    // The machine's row gives its city and offset from GMT, where a city's row gives the day and
    // the hours between them.
    EXPECT_EQ(rows[0].detail, QStringLiteral("London \u00B7 GMT+0"));
    EXPECT_EQ(rows[0].time, When::clock(QTimeZone("Europe/London"), noon));
    // An identifier that names no zone keeps its own name and shows the machine's time.
    EXPECT_EQ(rows[1].name, QStringLiteral("Olympus Mons"));
    // The unknown zone falls back to the machine's, so the difference is nil and the wording is
    // that of any zone with the same time.
    EXPECT_EQ(rows[1].detail, QStringLiteral("Today \u00B7 same time"));
    EXPECT_EQ(rows[1].time, rows[0].time);
    EXPECT_EQ(rows[1].tip, QStringLiteral("Show every time in Olympus Mons"));
}

TEST_F(ClocksCardTest, OnlyTheDisplayZonesRowIsShownAndBadged)
{
    store().setCities({QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/Paris")});
    // Writes each row as two digits, shown and then badge, with a space between rows. "00 11 00"
    // means that the second row alone is both shown and badged. A new card is built on each call
    // so that it reflects the zone set just before.
    const auto shown = [&] {
        QStringList marks;
        for (const ClocksCard::Row &row : ClocksCard(clocksParts(), 5).rows(3))
            marks << QString::number(row.shown) + QString::number(row.badge);
        return marks.join(QLatin1Char(' '));
    };
    // With no display zone set the machine's row counts as shown, but it carries no badge; the
    // badge is for a city that has taken over.
    EXPECT_EQ(shown(), QStringLiteral("10 00 00"));
    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(shown(), QStringLiteral("00 11 00"));
    // The tip tells what a click will do. With Tokyo shown, a click on Tokyo and a click on the
    // machine's row both lead back, so the two tips are the same.
    EXPECT_EQ(ClocksCard(clocksParts(), 5).rows(3)[1].tip, QStringLiteral("Back to this Mac's time"));
    EXPECT_EQ(ClocksCard(clocksParts(), 5).rows(3)[0].tip, QStringLiteral("Back to this Mac's time"));
    // A display zone with no row of its own leaves every row unshown.
    model->time().setZone(QStringLiteral("America/Denver"));
    EXPECT_EQ(shown(), QStringLiteral("00 00 00"));
}

TEST_F(ClocksCardTest, MenusOfferWhatEachRowAllows)
{
    store().setCities({QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/Paris")});
    // Collects the menus of all three rows from a new card, so that one change of zone can be
    // checked against every row. Index 0 is the machine, 1 is Tokyo and 2 is Paris.
    const auto menus = [&] {
        const ClocksCard card(clocksParts(), 5);
        QList<QStringList> all;
        for (const ClocksCard::Row &row : card.rows(3))
            all << titles(card.menu(row));
        return all;
    };
    // The machine's row can't be moved or removed, and with no display zone set it has nothing to
    // go back from.
    const QStringList mac{"Copy time", "-", "Open Clock"};
    const QStringList paris{"Show times in Paris", "Copy time", "-", "Move to top", "Remove Paris", "-", "Open Clock"};
    EXPECT_EQ(menus()[0], mac);
    // "Move to top" is offered to Tokyo as well, although it is the first city already.
    EXPECT_EQ(menus()[1], (QStringList{"Show times in Tokyo", "Copy time", "-", "Move to top", "Remove Tokyo", "-", "Open Clock"}));
    EXPECT_EQ(menus()[2], paris);

    // A display zone adds "Back to Mac time" to every row. On Tokyo's own row it takes the place
    // of "Show times in Tokyo"; Paris, which is not shown, offers both.
    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(menus()[0], (QStringList{"Back to Mac time", "Copy time", "-", "Open Clock"}));
    EXPECT_EQ(menus()[1], (QStringList{"Back to Mac time", "Copy time", "-", "Move to top", "Remove Tokyo", "-", "Open Clock"}));
    EXPECT_EQ(menus()[2], (QStringList{"Show times in Paris", "Back to Mac time", "Copy time", "-", "Move to top", "Remove Paris", "-",
                                       "Open Clock"}));
}

TEST_F(ClocksCardTest, ClicksAndMenuEntriesChangeTheZoneAndTheCities)
{
    store().setCities({QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/Paris")});
    // Rows are fetched again for each step, because an index means another city once the order
    // changes, and a row's click and menu depend on whether it is shown.
    const auto rows = [&] { return ClocksCard(clocksParts(), 5).rows(3); };

    // A click on a row that is not shown makes its zone the display zone; the same click repeated
    // below undoes it.
    ClocksCard(clocksParts(), 5).click(rows()[1]);
    EXPECT_EQ(model->time().zoneID(), QStringLiteral("Asia/Tokyo"));
    // The shown row and the machine's row both go back to the machine's time.
    ClocksCard(clocksParts(), 5).click(rows()[1]);
    EXPECT_EQ(model->time().zoneID(), std::nullopt);
    // Sets a zone again, since otherwise the click on the machine's row would have nothing to
    // undo.
    model->time().setZone(QStringLiteral("Europe/Paris"));
    ClocksCard(clocksParts(), 5).click(rows()[0]);
    EXPECT_EQ(model->time().zoneID(), std::nullopt);

    choose(ClocksCard(clocksParts(), 5).menu(rows()[2]), QStringLiteral("Show times in Paris"));
    EXPECT_EQ(model->time().zoneID(), QStringLiteral("Europe/Paris"));
    // Paris is still row 2 here, as showing a city does not move it. After this step it is row 1
    // and Tokyo is row 2, which the steps below rely on.
    choose(ClocksCard(clocksParts(), 5).menu(rows()[2]), QStringLiteral("Move to top"));
    EXPECT_EQ(store().cities(), (QStringList{"Europe/Paris", "Asia/Tokyo"}));

    // Takes the copied texts in place of the real pasteboard until the test ends. It is declared
    // before the scope built on it, so it also outlives it.
    RecordingPasteboard pasteboard;
    ScopedPasteboard scoped(pasteboard);
    choose(ClocksCard(clocksParts(), 5).menu(rows()[2]), QStringLiteral("Copy time"));
    choose(ClocksCard(clocksParts(), 5).menu(rows()[0]), QStringLiteral("Copy time"));
    // The copied text is the city and its time. For the machine's row that is "London", not the
    // "This Mac" the row is named.
    EXPECT_EQ(pasteboard.texts, (QStringList{QStringLiteral("Tokyo ") + When::clock(QTimeZone("Asia/Tokyo"), noon),
                                             QStringLiteral("London ") + When::clock(QTimeZone("Europe/London"), noon)}));

    // Removing the shown city goes back to the machine's time first.
    choose(ClocksCard(clocksParts(), 5).menu(rows()[1]), QStringLiteral("Remove Paris"));
    // The zone was still Europe/Paris from "Show times in Paris" above, so an empty zone here
    // comes from the removal.
    EXPECT_EQ(model->time().zoneID(), std::nullopt);
    EXPECT_EQ(store().cities(), QStringList{"Asia/Tokyo"});
    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    choose(ClocksCard(clocksParts(), 5).menu(rows()[0]), QStringLiteral("Back to Mac time"));
    EXPECT_EQ(model->time().zoneID(), std::nullopt);
}

TEST_F(ClocksCardTest, OpenClockIsRecordedInDemoFromEveryPlace)
{
    store().setCities({QStringLiteral("Asia/Tokyo")});
    // One card serves both menus, as opening the app changes neither the cities nor the zone.
    const ClocksCard card(clocksParts(), 5);
    choose(card.menu(card.rows(2)[1]), QStringLiteral("Open Clock"));
    choose(card.menu(card.rows(2)[0]), QStringLiteral("Open Clock"));
    // The card menus of both clock cards open the same app.
    choose(CardMenu(HomeView::menuParts(ModelParts::home(*model)), HomeCardID::clocks).entries(), QStringLiteral("Open Clock"));
    choose(CardMenu(HomeView::menuParts(ModelParts::home(*model)), HomeCardID::alarms).entries(), QStringLiteral("Open Clock"));
    // Four equal entries, one for each choice above: the city's row, the machine's row and the two
    // card menus.
    EXPECT_EQ(opened(), QStringList(4, QStringLiteral("app:com.apple.clock")));
}

TEST_F(ClocksCardTest, ADialIsLightByDayAndDarkAtNightInItsZone)
{
    // Paints one dial off screen and returns the lightness of a single pixel of its face, from 0
    // for black to 1 for white.
    const auto face = [](const char *zone, Date now) {
        QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds whatever was in its memory, so it is cleared before the dial is
        // painted over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Dial::paint(painter, QRectF(0, 0, 22, 22), QTimeZone(zone), now, Qt::black);
        // Painting has to be finished before the pixel is read.
        painter.end();
        // Towards nine o'clock, where no hand points at these times.
        return QColor(image.pixel(5, 11)).lightnessF();
    };
    // Each pair of times lies a minute to either side of a change: night begins at 18:00 and ends
    // at 06:00, so 17:59 and 06:00 are day. All the times are six o'clock or a minute before it,
    // which keeps both hands close to the upright and off the pixel read above.
    const struct {
        const char *zone;
        Date now;
        bool night;
    } cases[] = {
        {"Europe/London", at("Europe/London", 2026, 1, 15, 17, 59), false},
        {"Europe/London", at("Europe/London", 2026, 1, 15, 18, 0), true},
        {"Europe/London", at("Europe/London", 2026, 1, 15, 5, 59), true},
        {"Europe/London", at("Europe/London", 2026, 1, 15, 6, 0), false},
        // 18:00 in Tokyo is 09:00 in London.
        {"Asia/Tokyo", at("Asia/Tokyo", 2026, 1, 15, 18, 0), true},
    };
    for (const auto &one : cases) {
        EXPECT_EQ(Dial::isNight(QTimeZone(one.zone), one.now), one.night) << one.zone;
        // The painted face is checked beside isNight(), so the drawing can't part from the rule.
        // The two shades lie far apart, and 0.03 leaves room only for small differences in colour.
        EXPECT_NEAR(face(one.zone, one.now), one.night ? 0.16 : 0.96, 0.03) << one.zone;
    }
}

TEST_F(ClocksCardTest, TheCardShowsItsRowsAndOpensTheFinderUnderIt)
{
    store().setCities({QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/Paris")});
    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::clocks, ModelParts::home(*model).cards, 360));
    // The card has no parent or layout to size it here, so it is given the height it asks for at
    // that width.
    card->resize(360, card->heightForWidth(360));
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    EXPECT_EQ(card->head().title, QStringLiteral("Clocks"));
    // The machine's row and both cities; "Add a city" too when the card took its fourth line.
    EXPECT_EQ(card->findChildren<CityRow *>().size(), 3);
    // Two cities and the machine take three lines, so a card of four lines has one to spare for
    // the add row, and a card of three has none.
    EXPECT_EQ(card->findChildren<AddRow *>().size(), card->rows() == 4 ? 1 : 0);
    // Compared before the finder is opened, because the finder becomes a child of the card and the
    // reference is of the card alone.
    expectMatchesReference(AccessibleTree::dump(*card), QStringLiteral("clocks-card.a11y.json"));
    expectOperable(*card);

    ASSERT_TRUE(card->head().action);
    EXPECT_EQ(card->head().action->label, QStringLiteral("Add city"));
    // Runs the action directly; the test after this one goes through the button itself.
    card->head().action->run();
    auto *finder = card->findChild<CityFinderView *>();
    ASSERT_TRUE(finder);
    EXPECT_TRUE(finder->isVisible());
    EXPECT_TRUE(finder->windowFlags() & Qt::Popup);
    // Both sides are in screen coordinates: the finder's top is at or below the card's bottom
    // edge.
    EXPECT_GE(finder->y(), card->mapToGlobal(QPoint(0, card->height())).y());
    // Tokyo is kept already, so the finder does not offer it; Sydney it does.
    QTest::keyClicks(finder->field(), QStringLiteral("Tokyo"));
    EXPECT_TRUE(finder->rows().isEmpty());
    // Replaces "Tokyo", which typing would only have added to.
    finder->field()->setText(QStringLiteral("Sydney"));
    QTest::keyClick(finder->field(), Qt::Key_Return);
    // A picked city joins the end of the list, after Tokyo and Paris.
    EXPECT_EQ(store().cities().last(), QStringLiteral("Australia/Sydney"));
    // Waits, as the finder need not be gone by the time the key press returns.
    EXPECT_TRUE(until([&] { return card->findChild<CityFinderView *>() == nullptr; }));
}

TEST_F(ClocksCardTest, TheFinderOfACardLowOnTheScreenOpensAboveItWithinTheScreen)
{
    // Narrower than the finder, low on the screen and against its right edge: the finder fits
    // neither under it nor centred on it.
    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::clocks, ModelParts::home(*model).cards, 240));
    card->resize(240, card->heightForWidth(240));
    const QRect room = card->screen()->availableGeometry();
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. The card ends flush
    // with the right edge of the room and 40 pixels above its bottom, too little for the finder to
    // open under it.
    card->move(room.right() + 1 - card->width(), room.bottom() + 1 - card->height() - 40);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    auto *add = card->findChild<QAbstractButton *>(QStringLiteral("cardAction"));
    ASSERT_NE(add, nullptr);
    // A real click on the header's button, so the path from the button to the finder is covered
    // too.
    QTest::mouseClick(add, Qt::LeftButton);
    auto *finder = card->findChild<CityFinderView *>();
    ASSERT_TRUE(finder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(finder));
    // Where it was put: a test platform that frames every window shows it its frame's width
    // further in.
    const QMargins frame = finder->windowHandle()->frameMargins();
    // geometry() leaves the window frame out, so moving it back by the frame's left and top gives
    // the position that was asked for.
    const QRect shown = finder->geometry().translated(-frame.left(), -frame.top());
    EXPECT_TRUE(room.contains(shown)) << "on the screen";
    // bottom() + 1 is the first row below the finder, and that must be the card's top row: no gap
    // and no overlap.
    EXPECT_EQ(shown.bottom() + 1, card->mapToGlobal(QPoint(0, 0)).y()) << "right above the card";
    EXPECT_EQ(shown.right(), room.right()) << "as near the card's middle as the screen allows";
}

TEST(UnderCardPlace, BelowWhenItFitsElseAboveElseAsLowAsItFitsAlwaysOnTheScreen)
{
    // The popup is centred on the card: a card at 500 and 400 wide has its middle at 700, so a
    // popup 300 wide starts at 550. Under a card ending at 700 it takes 700 to 900 and just fits.
    // Under one ending at 826 it would reach 1026, so it goes above, at 560 - 200 = 360. A card
    // from 150 to 850 has too little room on both sides, which leaves 900 - 200 = 700, over the
    // card.
    const QRect screen(0, 0, 1400, 900);
    const QSize popup(300, 200);
    const struct {
        QRect card;
        QPoint place;
        const char *why;
    } table[] = {
        {QRect(500, 100, 400, 300), QPoint(550, 400), "centred under the card"},
        {QRect(500, 600, 400, 300), QPoint(550, 400), "above: no room below"},
        {QRect(500, 600, 400, 100), QPoint(550, 700), "under, ending on the screen's last row"},
        // The 900 high screen where the finder opened at 826 under a card low on the screen.
        {QRect(300, 560, 380, 266), QPoint(340, 360), "above the card that ends at 826"},
        {QRect(500, 150, 400, 700), QPoint(550, 700), "room neither side: as low as it fits"},
        {QRect(-100, 100, 200, 100), QPoint(0, 200), "kept off the left edge"},
        {QRect(1300, 100, 200, 100), QPoint(1100, 200), "kept off the right edge"},
    };
    for (const auto &row : table)
        EXPECT_EQ(underCardPlace(popup, row.card, screen), row.place) << row.why;
    // When the popup is larger than the screen its top left corner is kept on it and the far edges
    // run over.
    EXPECT_EQ(underCardPlace(QSize(1600, 1000), QRect(500, 100, 400, 300), screen), QPoint(0, 0)) << "bigger than the screen";
    // Limits are measured from the screen's own origin. Centred on the card the popup would start
    // at 550, left of a screen that begins at 1400, so it moves to 1400.
    EXPECT_EQ(underCardPlace(popup, QRect(500, 100, 400, 300), QRect(1400, 0, 1400, 900)), QPoint(1400, 400)) << "a screen to the right";
}

} // namespace

} // namespace QUILLORY_UNITY_ID
