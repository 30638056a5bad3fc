// The Settings page in a window, offscreen: the buttons that lead to Connections, the links a
// demo run records, the cover picker and its page field, the city finder, the Home card drops,
// and reading every app again one after another over fake readers.
#include "Model/HomeLayout.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "AgentServer/AgentDesk.h"
#include "Connectors/ClockSleep.h"
#include "Connectors/Connector.h"
#include "LoginItem.h"
#include "Model/AppModel.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DemoState.h"
#include "Model/DisplayTime.h"
#include "Model/HomeCardInfo.h"
#include "Model/Navigation.h"
#include "Model/PhoneSync.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/Driver.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Clocks/CityFinderView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Motion.h"
#include "Views/Parts/Switch.h"
#include "Views/Parts/ZoneButton.h"
#include "Views/Settings/HomeCardRow.h"
#include "Views/Settings/SettingsSection.h"
#include "Views/Settings/SettingsView.h"
#include "Workspace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace QUILLORY_UNITY_ID {

namespace {

// This hands back a function that makes a button, not a button. The function holds the model by
// reference, so it may be called only while the model lives, and each call returns a new button
// without a parent, which the caller must place.
std::function<QWidget *()> zoneButton(AppModel &model)
{
    return [&model] { return new ZoneButton(model.time(), model.changes()); };
}

// Reads that take a second of the clock each, noting their order and any two at once.
struct Reads {
    // A source is noted when its read starts, not when it ends.
    QList<Source> order;
    int active = 0;
    // Once set this stays true until the whole struct is replaced, so a single overlap anywhere in
    // a run is still visible at its end.
    bool overlapped = false;
};

class TimedConnector final : public Connector {
public:
    TimedConnector(Source source, Reads &reads) : Connector(source), reads(reads) {}

    Access access() const override { return Access::granted; }
    QCoro::Task<bool> requestAccess() const override { co_return true; }
    QCoro::Task<QList<Item>> fetch() const override
    {
        // The reference and the source are taken into the coroutine's own frame before it
        // suspends, so nothing after the wait goes through the connector object.
        Reads &all = reads;
        const Source source = this->source();
        all.order << source;
        ++all.active;
        // The check follows the increment: a read on its own sees 1, while one that starts before
        // another has ended sees 2 and sets the flag.
        all.overlapped = all.overlapped || all.active > 1;
        // The read stays active until the test moves its clock on by a second, which leaves a wide
        // opening for a second read to show itself.
        co_await ClockSleep(1);
        --all.active;
        co_return QList<Item>{ItemFactory::item(source, QStringLiteral("one"), QStringLiteral("One"))};
    }

private:
    Reads &reads;
};

class SettingsViewTest : public ModelFixture::Test {
protected:
    // The page is built from the model as it stands at this call, so a test sets up the cards, log
    // or clock it wants shown first. A failed ASSERT here leaves only this helper, not the test
    // that called it.
    void open(AppModel &model)
    {
        view = std::make_unique<SettingsView>(ModelParts::settings(model), zoneButton(model));
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        spin();
    }
    void TearDown() override
    {
        // The view goes before the base fixture takes its own parts down.
        view.reset();
        ModelFixture::Test::TearDown();
    }

    // Members are built in the order written and destroyed in reverse, so each recorder exists
    // before the scope object that refers to it and outlasts it. Keep each pair in this order.
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
    RecordingLoginItem login;
    ScopedLoginItem scopedLogin{login};
    std::unique_ptr<SettingsView> view;
};

} // namespace

TEST_F(SettingsViewTest, ButtonsLeadToConnectionsWithAnEmptySearch)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    model->phoneSync().setSyncOn(true);
    open(*model);
    const Driver driver(view.get());
    for (const char *button : {"openConnections", "chooseApps"}) {
        // Both the pane and the search are put back for every button, otherwise the second would
        // pass on what the first had done.
        model->navigation().setSelection(Pane{Pane::Kind::settings});
        model->navigation().setSearch(QStringLiteral("left over"));
        spin();
        ASSERT_TRUE(driver.click(QString::fromLatin1(button))) << button;
        EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::connections}) << button;
        EXPECT_EQ(model->navigation().search(), QString()) << button;
    }
}

TEST_F(SettingsViewTest, ADemoRunRecordsTheLinksAndRevealsTheSupportFolder)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    open(*model);
    const Driver driver(view.get());
    ASSERT_TRUE(driver.click(QStringLiteral("internetAccounts")));
    // In a demo run the link ends up in the model's own list, and the empty workspace list below
    // shows that nothing was asked to open it. Revealing the folder does go through the workspace,
    // even in a demo.
    EXPECT_EQ(model->demoState().demoOpened,
              QStringList{QStringLiteral("url:x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension")});
    EXPECT_TRUE(workspace.calls.isEmpty());
    ASSERT_TRUE(driver.click(QStringLiteral("showInFinder")));
    EXPECT_EQ(workspace.calls.size(), 1);
    // value(0) gives an empty string when the list is empty, so a missing call fails the check
    // instead of reading out of range.
    EXPECT_TRUE(workspace.calls.value(0).startsWith(QStringLiteral("reveal "))) << workspace.calls.value(0).toStdString();
}

TEST_F(SettingsViewTest, TheCoverPickerShowsThePageFieldForTheBrowserAlone)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    open(*model);
    const Driver driver(view.get());
    auto *cover = driver.find<QComboBox>(QStringLiteral("cover"));
    ASSERT_TRUE(cover);
    // The field is there before anything is picked, so the demo starts on the browser cover.
    ASSERT_TRUE(driver.find<QLineEdit>(QStringLiteral("url")));
    cover->setCurrentIndex(cover->findData(QStringLiteral("calculator")));
    // QComboBox emits activated only when a user picks an entry, not when code sets the index, so
    // the test has to send the signal itself.
    emit cover->activated(cover->currentIndex());
    spin();
    EXPECT_EQ(model->defaults().text(QStringLiteral("hide.cover")), QStringLiteral("calculator"));
    EXPECT_FALSE(driver.find<QLineEdit>(QStringLiteral("url")));
    // The picker is looked up afresh, so the test does not depend on the old widget having
    // survived the change of cover.
    cover = driver.find<QComboBox>(QStringLiteral("cover"));
    cover->setCurrentIndex(cover->findData(QStringLiteral("browser")));
    emit cover->activated(cover->currentIndex());
    spin();
    auto *url = driver.find<QLineEdit>(QStringLiteral("url"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), QString::fromLatin1(QuickHide::defaultPage)) << "the stored address comes back";
}

TEST_F(SettingsViewTest, HomeCardRowsTakeOnlyTheDropsTheyMay)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    // Taking the card off before the page opens makes the photos row one of the off rows.
    model->home().removeHomeCard(HomeCardID::photos);
    open(*model);
    auto *today = view->findChild<HomeCardRow *>(QStringLiteral("today"));
    auto *photos = view->findChild<HomeCardRow *>(QStringLiteral("photos"));
    ASSERT_TRUE(today && photos);

    QMimeData text;
    // The drag carries nothing but a card's raw name as plain text, as a drag from another program
    // could.
    text.setText(QStringLiteral("alerts"));
    const QPoint middle(10, 5);
    QDragEnterEvent enterOff(middle, Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(photos, &enterOff);
    EXPECT_FALSE(enterOff.isAccepted()) << "an off row refuses";
    EXPECT_FALSE(photos->targeted()) << "and shows no mark";

    // Acceptance is stored in the event itself, so the second row gets a fresh event rather than
    // the one already refused.
    QDragEnterEvent enter(middle, Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(today, &enter);
    EXPECT_TRUE(today->targeted());
    QDropEvent drop(QPointF(middle), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(today, &drop);
    EXPECT_FALSE(today->targeted());
    EXPECT_EQ(model->home().homeCards().value(0), HomeCardID::alerts) << "text from outside moves that card";
}

TEST_F(SettingsViewTest, HomeCardRowsGlideWithTheirActionsSpringAndMenuMovesJump)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    open(*model);
    EXPECT_FALSE(Motion::on()) << "offscreen every glide ends at once, so the places below are the final ones";
    auto *section = view->findChild<SettingsSection *>(QStringLiteral("home"));
    ASSERT_TRUE(section);
    const auto row = [&](const char *raw) { return view->findChild<HomeCardRow *>(QString::fromLatin1(raw)); };
    // The rows top to bottom, and what they should be: the cards on Home, then the rest in
    // declaration order.
    const auto placed = [&] {
        QList<HomeCardRow *> rows = section->findChildren<HomeCardRow *>();
        // findChildren follows the object tree, which says nothing about where a row sits, so the
        // rows are sorted by their height on the page.
        std::sort(rows.begin(), rows.end(), [](const HomeCardRow *a, const HomeCardRow *b) { return a->y() < b->y(); });
        QList<HomeCardID> cards;
        for (const HomeCardRow *card : rows)
            cards << card->card();
        return cards;
    };
    // With due and alerts on Home and a catalogue of today, due, alerts, this gives due, alerts,
    // today. It reads the model at each call, so it follows every change made below.
    const auto expected = [&] {
        QList<HomeCardID> cards = model->home().homeCards();
        for (HomeCardID card : HomeCards::allCases()) {
            if (!cards.contains(card))
                cards << card;
        }
        return cards;
    };
    // A QPointer turns null when its widget is deleted, which is how the checks below tell a moved
    // row from a rebuilt one.
    const QPointer<HomeCardRow> today = row("today");
    ASSERT_TRUE(today);

    auto *toggle = today->findChild<Switch *>(QStringLiteral("todaySwitch"));
    ASSERT_TRUE(toggle);
    toggle->click();
    spin();
    // The section keeps the spring of its latest change, and each step of this test expects its
    // own: switchSpring for the toggle, moveSpring for a drop or a reset, and 0 for a menu move,
    // which does not glide.
    EXPECT_EQ(section->spring(), SettingsPage::switchSpring);
    EXPECT_EQ(placed(), expected());
    EXPECT_EQ(placed().last(), HomeCardID::today) << "switched off, it drops into the lower group";
    ASSERT_TRUE(today) << "the row itself moves; it is not made again";
    EXPECT_EQ(row("today"), today.data());

    QMimeData text;
    text.setText(QStringLiteral("alerts"));
    // A drop reaches the row the drag entered.
    QDragEnterEvent enter(QPoint(10, 5), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row("due"), &enter);
    QDropEvent drop(QPointF(10, 5), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row("due"), &drop);
    spin();
    EXPECT_EQ(section->spring(), SettingsPage::moveSpring);
    EXPECT_EQ(placed().first(), HomeCardID::alerts);
    EXPECT_EQ(placed(), expected());

    // A move picked from the menu is at once.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Move to top"))
                action->trigger();
        }
        // Triggering an action from code does not close its menu, and one left open would stay the
        // active popup.
        menu->close();
    });
    HomeCardRow *photos = row("photos");
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), photos->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(photos, &menu);
    spin();
    EXPECT_EQ(section->spring(), 0);
    EXPECT_EQ(placed().first(), HomeCardID::photos);
    EXPECT_EQ(placed(), expected());

    const Driver driver(view.get());
    ASSERT_TRUE(driver.click(QStringLiteral("resetHome")));
    spin();
    EXPECT_EQ(section->spring(), SettingsPage::moveSpring);
    // After a reset the rows stand in plain declaration order, so all the cards are compared
    // directly, without the help of expected().
    EXPECT_EQ(placed(), HomeCards::allCases());
}

TEST_F(SettingsViewTest, PlusOpensTheCityFinderWithoutTheListedCities)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    // The empty result for Tokyo below means something only if the city is listed to begin with.
    ASSERT_TRUE(model->clocks().cities().contains(QStringLiteral("Asia/Tokyo")));
    open(*model);
    ASSERT_TRUE(Driver(view.get()).click(QStringLiteral("addCity")));
    spin();
    // A popup is a window of its own but can still have a parent, so it is found among the view's
    // children. The QPointer lets the last check see that it was deleted, not merely hidden.
    QPointer<CityFinderView> finder = view->findChild<CityFinderView *>();
    ASSERT_TRUE(finder);
    EXPECT_TRUE(finder->isVisible());
    EXPECT_TRUE(finder->windowFlags().testFlag(Qt::Popup));

    finder->field()->setText(QStringLiteral("tokyo"));
    // There is no spin between setting the text and reading the rows, so the list has to be up to
    // date as soon as setText returns.
    EXPECT_TRUE(finder->rows().isEmpty()) << "a listed city is left out";
    finder->field()->setText(QStringLiteral("paris"));
    // Calling first() on an empty list is undefined, so the test must stop here if nothing
    // matched.
    ASSERT_FALSE(finder->rows().isEmpty());
    QTest::mouseClick(finder->rows().first(), Qt::LeftButton);
    spin();
    // A picked city joins the end of the list.
    EXPECT_EQ(model->clocks().cities().last(), QStringLiteral("Europe/Paris"));
    EXPECT_FALSE(finder) << "a pick closes the finder";
}

TEST_F(SettingsViewTest, ASectionIsDrawnAgainOnlyWhenWhatItShowsChanged)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    // The phone's status words the time to the second; without the phone, the zone's time alone
    // follows the clock. 5 s into a minute.
    model->phoneSync().setSyncOn(false);
    // This rounds down to a whole minute: 1000130 seconds becomes 16668 * 60 = 1000080.
    const Date minute(std::floor(model->time().now().seconds / 60) * 60);
    // The added 65 lands 5 s into the minute after the current one, so the clock moves only
    // forwards. From there 80 is 20 s into that same minute, and 125 is 5 s into the next.
    ModelSeam::setNow(*model, minute.adding(65));
    open(*model);
    // The steps run in this order on one model and one view, and each builds on the last: the tick
    // to 125 crosses a single minute only because the clock already stands at 80.
    const struct {
        const char *change;
        std::function<void()> make;
        int drawn;
    } table[] = {
        {"a tick within the minute", [&] { ModelSeam::setNow(*model, minute.adding(80)); }, 0},
        {"an index change that alters nothing shown", [&] { model->bumpRevision(); }, 0},
        {"a tick into the next minute: the zone's time", [&] { ModelSeam::setNow(*model, minute.adding(125)); }, 1},
        {"a card taken off Home", [&] { model->home().removeHomeCard(HomeCardID::calculator); }, 1},
    };
    for (const auto &row : table) {
        // sectionsDrawn() is a running total, so only the difference across a step tells what that
        // step drew.
        const int before = view->sectionsDrawn();
        row.make();
        spin();
        EXPECT_EQ(view->sectionsDrawn() - before, row.drawn) << row.change;
    }
}

TEST_F(SettingsViewTest, AnAgentsNewActionMovesTheActivityDownInPlace)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    ASSERT_TRUE(model->agents);
    AgentDesk &desk = *model->agents;
    // An action without an undo token has nothing to take back.
    const auto action = [&](const char *id, const QString &token = QStringLiteral("token")) {
        return AgentAction{QLatin1String(id), clock.now(), QStringLiteral("Claude"), QStringLiteral("add_note"),
                           QStringLiteral("Added a note"), token, false};
    };
    // The log is given newest first, and the page shows it in that order from the top.
    desk.setLog({action("a1"), action("a0", QString())});
    open(*model);
    const QPointer<SettingsSection> activity = view->findChild<SettingsSection *>(QStringLiteral("activity"));
    ASSERT_TRUE(activity);
    // This holds the widget and not its name. Rows are reused by position and renamed for the
    // action they show, so the same widget later answers to a2Row.
    QPointer<QWidget> top = activity->findChild<QWidget *>(QStringLiteral("a1Row"));
    ASSERT_TRUE(top);
    // A missing row or button counts as no Undo. isHidden() asks about the button's own state, so
    // the answer does not depend on whether its parents are on screen.
    const auto undoShown = [&](const char *row) {
        const QWidget *shown = activity->findChild<QWidget *>(QLatin1String(row));
        const QPushButton *undo = shown ? shown->findChild<QPushButton *>(QStringLiteral("undo")) : nullptr;
        return undo && !undo->isHidden() && undo->text() == QStringLiteral("Undo");
    };
    EXPECT_TRUE(undoShown("a1Row"));
    EXPECT_FALSE(undoShown("a0Row"));

    // The rows swap which of them can be undone.
    desk.setLog({action("a2", QString()), action("a1")});
    spin();
    EXPECT_EQ(view->findChild<SettingsSection *>(QStringLiteral("activity")), activity.data()) << "the section stays";
    EXPECT_EQ(top->objectName(), QStringLiteral("a2Row")) << "the top row shows the new action";
    EXPECT_TRUE(activity->findChild<QWidget *>(QStringLiteral("a1Row")));
    EXPECT_FALSE(activity->findChild<QWidget *>(QStringLiteral("a0Row")));
    EXPECT_FALSE(undoShown("a2Row"));
    EXPECT_TRUE(undoShown("a1Row")) << "the Undo button moved down with its action";
}

TEST_F(SettingsViewTest, ReadEveryAppAgainReadsTheConnectedAppsInCatalogueOrderOneAtATime)
{
    // The three apps are seeded in an order of their own, and the expected order at the end is
    // taken from the catalogue instead of from this list.
    seed({ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("N")),
          ItemFactory::item(Source::calendar, QStringLiteral("c"), QStringLiteral("C")),
          ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("M"))});
    // This is declared before the model so that it is destroyed after it; the connectors inside
    // the model refer to it to the end.
    Reads reads;
    // The this-> is needed: the new variable already hides the method of the same name within its
    // own initializer.
    AppModel::Environment environment = this->environment();
    environment.makeConnector = [&reads](Source source, EventStore *) -> std::unique_ptr<Connector> {
        return std::make_unique<TimedConnector>(source, reads);
    };
    // The model is built by hand because the connector factory must be in the environment before
    // the model is constructed. It also runs without the demo argument the other tests pass.
    const auto model = std::make_unique<AppModel>(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    // The clock moves only while a read waits on it, so no refresh comes due meanwhile.
    const auto readsEnd = [&](qsizetype count) {
        return until([&] {
            if (reads.order.size() >= count && reads.active == 0 && model->sources().busy().isEmpty())
                return true;
            if (reads.active > 0)
                pass(0.25);
            return false;
        });
    };
    ASSERT_TRUE(readsEnd(3)) << "the reads at launch";
    open(*model);
    // The launch reads are wiped by assigning in place, which keeps the connectors' references
    // good. This must wait until no read is active, or a late one would take the count below zero.
    reads = Reads{};

    ASSERT_TRUE(Driver(view.get()).click(QStringLiteral("readAgain")));
    ASSERT_TRUE(readsEnd(3)) << reads.order.size() << " reads, " << reads.active << " active";
    QList<Source> expected;
    // Walking the whole catalogue and keeping the three seeded apps gives their order without
    // writing it down, so the test still holds if the catalogue is rearranged.
    for (Source source : SourceInfo::allCases()) {
        if (source == Source::calendar || source == Source::notes || source == Source::mail)
            expected << source;
    }
    // Comparing whole lists also rules out an app read twice and a read of an app that was not
    // seeded.
    EXPECT_EQ(reads.order, expected);
    EXPECT_FALSE(reads.overlapped);
}

} // namespace QUILLORY_UNITY_ID
