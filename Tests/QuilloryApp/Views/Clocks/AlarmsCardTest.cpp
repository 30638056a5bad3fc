// The alarms and timers card: its line range and what shows for a line count, the timer and
// alarm wording, the presets, the editor's proposed time and keys, and what the buttons, menus
// and links do.
#include "ClockFixture.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/Reference.h"

#include "Model/When.h"
#include "Views/Clocks/AlarmRow.h"
#include "Views/Clocks/AlarmsCard.h"
#include "Views/Clocks/NewAlarm.h"
#include "Views/Clocks/TimerRow.h"
#include "Views/Home/HomeCards.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Main/ModelParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Timer i is given an id of "t" plus its index and runs for 300 * (i + 1) seconds from now, so
// timerList(3, noon) ends at 5, 10 and 15 minutes. Length and time left agree at now, which means
// each timer starts full, and list order is also the order in which they end.
QList<KTimer> timerList(int count, Date now)
{
    QList<KTimer> made;
    for (int i = 0; i < count; ++i)
        made << KTimer{QStringLiteral("t%1").arg(i), QString(), now.adding(300 * (i + 1)), 300.0 * (i + 1)};
    return made;
}

// Alarms fall at half past successive hours from 6:30, all switched on and daily, so none needs a
// date of its own. The hour is 6 + i, which stays within a day for up to 18 alarms.
QList<KAlarm> alarmList(int count)
{
    QList<KAlarm> made;
    for (int i = 0; i < count; ++i)
        made << KAlarm{QStringLiteral("a%1").arg(i), 6 + i, 30, QString(), true, true, std::nullopt};
    return made;
}

QStringList ids(const QList<KTimer> &timers)
{
    QStringList listed;
    for (const KTimer &timer : timers)
        listed << timer.id;
    return listed;
}

// A separator is listed as "-", so a comparison with the expected titles also pins where the menu
// is divided.
QStringList titles(const QList<MenuEntry> &entries)
{
    QStringList shown;
    for (const MenuEntry &entry : entries)
        shown << (entry.kind == MenuEntry::Kind::separator ? QStringLiteral("-") : entry.title);
    return shown;
}

// Runs the first entry with this title and stops there. A title that is missing records a failure
// without ending the test, so the checks after the call still run against an unchanged store.
void choose(const QList<MenuEntry> &entries, const QString &title)
{
    for (const MenuEntry &entry : entries) {
        if (entry.title == title) {
            entry.action();
            return;
        }
    }
    ADD_FAILURE() << "no entry " << title.toStdString();
}

using AlarmsCardTest = ClockFixture;

TEST_F(AlarmsCardTest, LinesAndWhatShowsForALineCount)
{
    // In these rows the range counts at most two timers. The lower bound is those timers plus up
    // to two alarms; the upper is those timers plus every alarm plus two. Two timers and six
    // alarms give 2 + 2 = 4 and 2 + 6 + 2 = 10, while three timers alone give 2 and 4.
    const struct {
        int timers;
        int alarms;
        std::optional<bool> canRing;
        CardBody::Lines lines;
        int n;
        bool longer;
        int alarmRows;
        AlarmsCard::Tail tail;
        std::optional<QString> footer;
    } cases[] = {
        {0, 0, true, {0, 2}, 0, false, 0, AlarmsCard::Tail::note, std::nullopt},
        {0, 0, true, {0, 2}, 1, true, 0, AlarmsCard::Tail::note, std::nullopt},
        {0, 0, true, {0, 2}, 2, true, 0, AlarmsCard::Tail::addRow, std::nullopt},
        {1, 2, true, {3, 5}, 5, true, 2, AlarmsCard::Tail::addRow, std::nullopt},
        {2, 6, true, {4, 10}, 4, false, 2, AlarmsCard::Tail::none, QStringLiteral("4 more alarms")},
        {2, 5, true, {4, 9}, 5, false, 3, AlarmsCard::Tail::none, QStringLiteral("2 more alarms")},
        {2, 5, std::nullopt, {4, 9}, 5, false, 3, AlarmsCard::Tail::none, QStringLiteral("2 more alarms")},
        {2, 5, false, {4, 9}, 5, false, 3, AlarmsCard::Tail::none, std::nullopt},
        // Timers past the last two are neither shown nor counted.
        {3, 0, true, {2, 4}, 2, false, 0, AlarmsCard::Tail::none, std::nullopt},
    };
    for (const auto &one : cases) {
        // The store is shared by all rows, so each pass sets timers, alarms and the ringing state
        // again before it builds its card.
        store().setTimers(timerList(one.timers, noon));
        store().setAlarms(alarmList(one.alarms));
        store().setCanRing(one.canRing);
        const AlarmsCard card(alarmsParts(), 5);
        const std::string what = std::to_string(one.timers) + " timers, " + std::to_string(one.alarms) + " alarms at " + std::to_string(one.n);
        EXPECT_EQ(card.lines().lower, one.lines.lower) << what;
        EXPECT_EQ(card.lines().upper, one.lines.upper) << what;
        EXPECT_EQ(card.showsLonger(one.n), one.longer) << what;
        // Alarms get the lines that the timers leave. With two timers and five alarms at 5 lines,
        // three alarms show and the footer counts the other two.
        EXPECT_EQ(card.shownAlarms(one.n).size(), one.alarmRows) << what;
        // Lines left over after timers and alarms bring in the extras: one timer and two alarms at
        // 5 lines leave two, enough for the longer presets and the add row. An empty card with a
        // single line has the longer presets but still ends in the note.
        EXPECT_EQ(card.tail(one.n), one.tail) << what;
        // With ringing off there is no count of hidden alarms, though two are hidden in that row.
        // A ringing state that is not known yet keeps the count.
        EXPECT_EQ(card.footer(one.n), one.footer) << what;
        // Comparing the optional with false holds only for a known "off". An empty optional is not
        // equal to false, so an unanswered state must not be reported as ringing off.
        EXPECT_EQ(card.ringingOff(), one.canRing == false) << what;
    }
    store().setTimers(timerList(3, noon));
    // The last two in store order are kept, so it is t0, the first to end, that drops out.
    EXPECT_EQ(ids(AlarmsCard(alarmsParts(), 5).shownTimers()), (QStringList{"t1", "t2"}));
}

TEST_F(AlarmsCardTest, ATimerReadsItsTitleEndAndTimeLeft)
{
    const KTimer long_{QStringLiteral("l"), QString(), noon.adding(5400), 5400};
    const KTimer twoHours{QStringLiteral("h"), QString(), noon.adding(7200), 7200};
    const KTimer tea{QStringLiteral("t"), QStringLiteral("Tea"), noon.adding(150), 150};
    // The expected end goes through the same clock formatting as the card, so the test pins the
    // zone and the "Ends " prefix without fixing how a time is written.
    const QString ends = QStringLiteral("Ends ") + When::clock(QTimeZone("Europe/London"), noon.adding(5400));
    // The last two values are the time left as text and as a share of the length. The 5400 second
    // timer has 5399 left after 1 second, shown as 1:29:59, and 3599 left after 1801, where the
    // hour part disappears. Tea is done at exactly zero left, and 550 seconds later it still reads
    // 0:00 and 0 and not a negative time.
    const struct {
        KTimer timer;
        double after;
        AlarmsCard::TimerLine line;
    } cases[] = {
        {long_, 1, {QStringLiteral("1 hr 30 min timer"), ends, false, QStringLiteral("1:29:59"), 5399.0 / 5400}},
        {long_, 1801, {QStringLiteral("1 hr 30 min timer"), ends, false, QStringLiteral("59:59"), 3599.0 / 5400}},
        {twoHours, 0, {QStringLiteral("2 hr timer"), QStringLiteral("Ends ") + When::clock(QTimeZone("Europe/London"), noon.adding(7200)),
                       false, QStringLiteral("2:00:00"), 1}},
        {tea, 150, {QStringLiteral("Tea"), QStringLiteral("Done"), true, QStringLiteral("0:00"), 0}},
        {tea, 700, {QStringLiteral("Tea"), QStringLiteral("Done"), true, QStringLiteral("0:00"), 0}},
    };
    for (const auto &one : cases)
        EXPECT_EQ(AlarmsCard::timerLine(one.timer, noon.adding(one.after)), one.line) << one.timer.id.toStdString() << " " << one.after;
}

TEST_F(AlarmsCardTest, AnAlarmReadsItsTimeLabelAndSchedule)
{
    // Thursday 15 January 2026.
    const Date tomorrow = at("Europe/London", 2026, 1, 16, 7);
    const Date saturday = at("Europe/London", 2026, 1, 17, 7);
    const Date later = at("Europe/London", 2026, 2, 2, 7);
    // How a one-off alarm names its day depends on the distance from noon: the next day is
    // "tomorrow", two days on is a weekday, and 18 days on is a month and day. A one-off that is
    // switched off names no day, and a daily alarm ignores both its switch and the next ring.
    const struct {
        KAlarm alarm;
        Date next;
        QString schedule;
    } cases[] = {
        {{QStringLiteral("a"), 7, 0, QString(), true, false, tomorrow}, tomorrow, QStringLiteral("Once, tomorrow")},
        {{QStringLiteral("a"), 7, 0, QString(), true, false, saturday}, saturday, QStringLiteral("Once, Saturday")},
        {{QStringLiteral("a"), 7, 0, QString(), true, false, later}, later, QStringLiteral("Once, ") + When::monthDay(later)},
        {{QStringLiteral("a"), 7, 0, QString(), false, false, tomorrow}, tomorrow, QStringLiteral("Once")},
        {{QStringLiteral("a"), 7, 0, QString(), true, true, std::nullopt}, tomorrow, QStringLiteral("Every day")},
        {{QStringLiteral("a"), 7, 0, QString(), false, true, std::nullopt}, tomorrow, QStringLiteral("Every day")},
    };
    for (const auto &one : cases)
        EXPECT_EQ(AlarmsCard::schedule(one.alarm, one.next, noon), one.schedule) << one.schedule.toStdString();

    store().setAlarms({{QStringLiteral("w"), 7, 5, QStringLiteral("Wake up"), true, true, std::nullopt},
                       {QStringLiteral("o"), 18, 45, QString(), true, false, at("Europe/London", 2026, 1, 15, 18, 45)}});
    const AlarmsCard card(alarmsParts(), 5);
    const AlarmsCard::AlarmLine wake = card.alarmLine(store().alarms()[0]);
    // An alarm holds only an hour and a minute, so the expected text is made from a fixed day in
    // UTC, where no zone offset can move 7:05.
    EXPECT_EQ(wake.time, When::clock(QTimeZone::utc(), at("UTC", 2001, 1, 1, 7, 5)));
    EXPECT_TRUE(wake.time.startsWith(QStringLiteral("7:05"))) << wake.time.toStdString();
    EXPECT_EQ(wake.detail, QStringLiteral("Wake up \u00B7 Every day"));
    const AlarmsCard::AlarmLine once = card.alarmLine(store().alarms()[1]);
    // 18:45 is expected on a twelve-hour clock. Only the start is compared, which leaves open what
    // follows the digits.
    EXPECT_TRUE(once.time.startsWith(QStringLiteral("6:45"))) << once.time.toStdString();
    EXPECT_EQ(once.detail, QStringLiteral("Once, today"));
}

TEST_F(AlarmsCardTest, PresetsAndTheEditorsProposedTime)
{
    // Presets are in minutes, while a timer's length is in seconds: startTimer(5) in the next test
    // makes a timer of length 300.
    EXPECT_EQ(AlarmsCard::quick, (QList<double>{1, 5, 10, 25}));
    EXPECT_EQ(AlarmsCard::longer, (QList<double>{15, 30, 45, 60}));
    EXPECT_EQ(AlarmsCard::presetLabel(5), QStringLiteral("5 min"));
    EXPECT_EQ(AlarmsCard::presetTip(25), QStringLiteral("Start a 25 minute timer"));

    // The proposal is the next 7:00 strictly after now. At 6:59 it is the same day, but at 7:00
    // exactly it has already moved to the following day.
    const struct {
        Date now;
        QDateTime proposed;
    } cases[] = {
        {at("Europe/London", 2026, 1, 15, 6, 59), QDateTime(QDate(2026, 1, 15), QTime(7, 0), QTimeZone("Europe/London"))},
        {at("Europe/London", 2026, 1, 15, 7, 0), QDateTime(QDate(2026, 1, 16), QTime(7, 0), QTimeZone("Europe/London"))},
        {at("Europe/London", 2026, 1, 15, 23, 59), QDateTime(QDate(2026, 1, 16), QTime(7, 0), QTimeZone("Europe/London"))},
    };
    for (const auto &one : cases)
        EXPECT_EQ(AlarmsCard::proposed(one.now), one.proposed) << one.proposed.toString().toStdString();
}

TEST_F(AlarmsCardTest, ButtonsAndMenusChangeTheStore)
{
    store().setAlarms({{QStringLiteral("w"), 7, 0, QString(), true, true, std::nullopt}});
    // The card is a temporary that is gone by the end of this statement, while the timer is waited
    // for on the next line, so starting one must not depend on the card staying alive.
    AlarmsCard(alarmsParts(), 5).startTimer(5);
    ASSERT_TRUE(until([&] { return store().timers().size() == 1; }));
    EXPECT_EQ(store().timers()[0].length, 300);
    EXPECT_EQ(store().timers()[0].label, QString());

    // "Start again" keeps the length, not rounded, and the label, as the newest timer.
    store().setTimers({{QStringLiteral("tea"), QStringLiteral("Tea"), noon.adding(60), 150}, store().timers()[0]});
    const AlarmsCard card(alarmsParts(), 5);
    EXPECT_EQ(titles(card.timerMenu(store().timers()[0])), (QStringList{"Stop timer", "Start again"}));
    choose(card.timerMenu(store().timers()[0]), QStringLiteral("Start again"));
    // There are two timers both before and after the restart, so the size alone would be met at
    // once. The wait also needs "tea" gone from the front, which shows that the old timer was
    // replaced and not joined by a copy.
    ASSERT_TRUE(until([&] { return store().timers().size() == 2 && store().timers()[0].id != QLatin1String("tea"); }));
    EXPECT_EQ(store().timers()[1].length, 150);
    EXPECT_EQ(store().timers()[1].label, QStringLiteral("Tea"));
    // The new end is a full 150 seconds from noon, not the 60 that the old timer had left.
    EXPECT_EQ(store().timers()[1].ends, noon.adding(150));
    // With tea replaced at the end of the list, the first timer is now the five minute one.
    // Stopping it is checked without a wait, so the store has to change before the action returns.
    choose(card.timerMenu(store().timers()[0]), QStringLiteral("Stop timer"));
    EXPECT_EQ(store().timers().size(), 1);

    // The first two titles name what a click would change, so they follow the alarm passed in.
    // After both have been chosen, the same card offers "Switch on" and "Ring every day" for the
    // alarm read afresh from the store.
    EXPECT_EQ(titles(card.alarmMenu(store().alarms()[0])), (QStringList{"Switch off", "Ring once", "-", "Delete alarm"}));
    choose(card.alarmMenu(store().alarms()[0]), QStringLiteral("Switch off"));
    ASSERT_TRUE(until([&] { return !store().alarms()[0].on; }));
    choose(card.alarmMenu(store().alarms()[0]), QStringLiteral("Ring once"));
    ASSERT_TRUE(until([&] { return !store().alarms()[0].daily; }));
    EXPECT_EQ(titles(card.alarmMenu(store().alarms()[0])), (QStringList{"Switch on", "Ring every day", "-", "Delete alarm"}));
    choose(card.alarmMenu(store().alarms()[0]), QStringLiteral("Delete alarm"));
    EXPECT_TRUE(store().alarms().isEmpty());

    card.addAlarm(6, 15, QStringLiteral("Run"), true);
    ASSERT_TRUE(until([&] { return store().alarms().size() == 1; }));
    EXPECT_EQ(store().alarms()[0].hour, 6);
    EXPECT_EQ(store().alarms()[0].minute, 15);
    EXPECT_EQ(store().alarms()[0].label, QStringLiteral("Run"));
    EXPECT_TRUE(store().alarms()[0].daily);
}

TEST_F(AlarmsCardTest, TheCardShowsItsRowsAndItsLinksAreRecordedInDemo)
{
    store().setTimers(timerList(1, noon));
    store().setAlarms(alarmList(2));
    store().setCanRing(false);
    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::alarms, ModelParts::home(*model).cards, 360));
    // The height is asked for at the width the card was made with, so the rows are laid out in the
    // space they were measured for.
    card->resize(360, card->heightForWidth(360));
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    EXPECT_EQ(card->head().title, QStringLiteral("Alarms & timers"));
    EXPECT_EQ(card->findChildren<TimerRow *>().size(), 1);
    EXPECT_EQ(card->findChildren<AlarmRow *>().size(), 2);
    // Both alarms fit and ringing is off; the link checked further down takes the footer's place.
    EXPECT_EQ(card->footerText(), std::nullopt);
    expectMatchesReference(AccessibleTree::dump(*card), QStringLiteral("alarms-card.a11y.json"));
    expectOperable(*card);

    // The row's countdown moves every second on its own.
    auto *timer = card->findChild<TimerRow *>();
    // The same row object is read before and after the clock moves, so the change from 5:00 to
    // 4:59 has to come from the row itself and not from a rebuilt card.
    EXPECT_EQ(timer->shown().left, QStringLiteral("5:00"));
    pass(1);
    EXPECT_EQ(timer->shown().left, QStringLiteral("4:59"));

    auto *turnOn = card->findChild<QToolButton *>(QStringLiteral("turnOn"));
    ASSERT_TRUE(turnOn);
    turnOn->click();
    auto *link = card->findChild<QToolButton *>(QStringLiteral("footerLink"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), QStringLiteral("Open Clock"));
    link->click();
    // Both targets are recorded in the order of the clicks, the notification settings first and
    // then the clock app.
    EXPECT_EQ(opened(), (QStringList{"url:x-apple.systempreferences:com.apple.Notifications-Settings.extension", "app:com.apple.clock"}));

    // While it is not known whether alarms can ring, the card must not offer to turn ringing on. A
    // second card is made so that its rows are built from the new state.
    store().setCanRing(std::nullopt);
    std::unique_ptr<HomeCard> asking(HomeCards::make(HomeCardID::alarms, ModelParts::home(*model).cards, 360));
    EXPECT_FALSE(asking->findChild<QToolButton *>(QStringLiteral("turnOn")));
}

TEST_F(AlarmsCardTest, TheEditorAddsOnReturnAndCancelsOnEscape)
{
    // One minute before seven makes the editor propose 7:00 on the same day. The clock has to be
    // set before the editor opens, as the proposal depends on the current time.
    setNow(at("Europe/London", 2026, 1, 15, 6, 59));
    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::alarms, ModelParts::home(*model).cards, 360));
    card->resize(360, card->heightForWidth(360));
    card->show();
    // The action is dereferenced below, so a card without one must end the test here.
    ASSERT_TRUE(card->head().action);
    EXPECT_EQ(card->head().action->label, QStringLiteral("New alarm"));

    card->head().action->run();
    auto *editor = card->findChild<NewAlarm *>();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->windowFlags() & Qt::Popup);
    EXPECT_EQ(editor->timeField()->time(), QTime(7, 0));
    QStringList texts;
    for (const QLabel *text : editor->findChildren<QLabel *>())
        texts.append(text->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Rings as a desktop notification while Quillory runs, even with its window closed.")))
        << "nothing rings once Quillory has quit";
    QTest::keyClick(editor, Qt::Key_Escape);
    // The editor is looked up among the card's children until it is gone, since closing it need
    // not delete it at once. Escape must also leave the store without an alarm.
    EXPECT_TRUE(until([&] { return card->findChild<NewAlarm *>() == nullptr; }));
    EXPECT_TRUE(store().alarms().isEmpty());

    card->head().action->run();
    // The first editor has been deleted, so the pointer is fetched again after reopening.
    editor = card->findChild<NewAlarm *>();
    ASSERT_TRUE(editor);
    editor->timeField()->setTime(QTime(8, 20));
    QTest::keyClicks(editor->labelField(), QStringLiteral("Gym"));
    // One click has to leave the alarm daily, so the switch must start off in a new editor.
    editor->everyDay()->click();
    QTest::keyClick(editor->labelField(), Qt::Key_Return);
    // Return has to do two things, add the alarm and close the editor, and the wait ends only when
    // both have happened. The fields are then compared with what was entered, so the proposed 7:00
    // must have given way to 8:20.
    ASSERT_TRUE(until([&] { return store().alarms().size() == 1 && card->findChild<NewAlarm *>() == nullptr; }));
    const KAlarm added = store().alarms()[0];
    EXPECT_EQ(added.hour, 8);
    EXPECT_EQ(added.minute, 20);
    EXPECT_EQ(added.label, QStringLiteral("Gym"));
    EXPECT_TRUE(added.daily);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
