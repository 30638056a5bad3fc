/*
 * Drives the shared quick-hide controller against a fixture model: hiding stashes the open windows
 * behind a cover, and a verified reveal brings them back. Tests go through start(), which builds a
 * model from the fixture's defaults and installs the controller on it, so stored settings and the
 * availability of verification have to be in place before that call. The answer to a verification
 * is queued in auth.answers before the step that asks for it. As the controller is one object
 * shared by the tests, TearDown resets it each time.
 */
#include "Model/Keys.h"
#include "Model/PrivacyGate.h"
#include "Update/StandardDriver.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/Reference.h"
#include "Shell/AccessibleRoot.h"
#include "Views/Hide/Honeycomb.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/ModelParts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <cmath>
#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// A verification that waits until the test answers it.
class HeldAuth final : public UserAuth {
public:
    bool canEvaluate() const override { return true; }
    // Counts the request before suspending, so asked tells how many verifications were begun,
    // answered or not. The value of yes is read only after the timer has fired.
    QCoro::Task<bool> evaluate(QString) override
    {
        ++asked;
        co_await qCoro(&answer, &QTimer::timeout);
        co_return yes;
    }
    QTimer answer;
    int asked = 0;
    bool yes = true;
};

// Records the order in which windows show.
class ShowOrder : public QObject {
public:
    // Installed on the application, the filter also sees objects that are not widgets, so
    // isWidgetType() must be tested before the cast. Child widgets are passed over; only windows
    // are recorded.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            shown.append(watched->objectName());
        // Returning false lets the event go on to its receiver, so watching does not keep a window
        // from showing.
        return false;
    }
    QStringList shown;
};

// Every name under the application's accessible root, as a screen reader walking the desktop
// reads them.
QStringList accessibleNames()
{
    QStringList names;
    std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node, int depth) {
        // A child may have no interface, and a tree that leads back into itself would never end.
        // The root is depth 0, so names down to depth 40 are read.
        if (!node || depth > 40)
            return;
        if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
            names.append(name);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(qApp), 0);
    return names;
}

class QuickHideTest : public ModelFixture::Test {
protected:
    // The reset comes first, while the model whose parts the controller was given still exists,
    // and so that no stash or cover reaches the next test.
    void TearDown() override
    {
        QuickHide::shared().reset();
        ModelFixture::Test::TearDown();
    }

    // Can be called more than once in a test: the old model is replaced and the controller
    // installed again on the new one. The callback only counts in mainOpened, so no main window is
    // built.
    void start(const QStringList &arguments = {})
    {
        model = make(arguments);
        spin();
        QuickHide::shared().install(ModelParts::hide(*model), [this] { ++mainOpened; });
    }

    // The test owns the window, which is not yet shown. The name is both the object name, which
    // ShowOrder records, and the title.
    std::unique_ptr<QWidget> window(const QString &name)
    {
        auto widget = std::make_unique<QWidget>();
        widget->setObjectName(name);
        widget->setWindowTitle(name);
        widget->resize(400, 300);
        return widget;
    }

    // A missing value reads as false, so tests that care whether anything was written ask
    // defaults->contains() instead.
    bool hideOn() const { return defaults->boolean(QStringLiteral("hide.on")).value_or(false); }

    void reveal() { run(QuickHide::shared().reveal()); }

    std::unique_ptr<AppModel> model;
    int mainOpened = 0;
};

TEST_F(QuickHideTest, HidingStashesTitledWindowsInOrderAndAVerifiedRevealBringsThemBack)
{
    start();
    const auto first = window(QStringLiteral("first"));
    const auto second = window(QStringLiteral("second"));
    first->show();
    second->show();
    // An unlock with a minute left to run, so that its absence after the hide shows that hiding
    // ended it.
    model->privacy().setUnlockedUntil(clock.now().adding(60));

    QuickHide::shared().hide(false);
    EXPECT_TRUE(model->hidden());
    EXPECT_TRUE(hideOn());
    EXPECT_FALSE(model->privacy().unlockedUntil().has_value());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    const QList<QuickHide::Controller::Stashed> &stashed = QuickHide::shared().stashed();
    ASSERT_EQ(stashed.size(), 2);
    EXPECT_EQ(stashed[0].window, first.get());
    EXPECT_EQ(stashed[1].window, second.get());
    ASSERT_NE(QuickHide::shared().cover(), nullptr);
    EXPECT_TRUE(QuickHide::shared().cover()->isVisible());

    // The filter goes in after the hide and comes out after the reveal, so the list holds just the
    // windows that the reveal itself shows, in order.
    ShowOrder order;
    qApp->installEventFilter(&order);
    auth.answers = {true};
    reveal();
    qApp->removeEventFilter(&order);
    EXPECT_EQ(auth.reasons, QStringList{QStringLiteral("show Quillory")});
    EXPECT_FALSE(model->hidden());
    EXPECT_FALSE(hideOn());
    EXPECT_EQ(order.shown, QStringList({"first", "second"}));
    EXPECT_EQ(QuickHide::shared().cover(), nullptr);
    EXPECT_TRUE(QuickHide::shared().stashed().isEmpty());
    // Windows came back from the stash, so the callback for opening main must not run as well.
    EXPECT_EQ(mainOpened, 0);
}

TEST_F(QuickHideTest, AFailedVerificationChangesNothing)
{
    start();
    const auto main = window(QStringLiteral("main"));
    main->show();
    QuickHide::shared().hide(false);
    // Kept to check below that a refused reveal leaves this same cover standing and does not build
    // a second one.
    QWidget *cover = QuickHide::shared().cover();
    auth.answers = {false};
    reveal();
    EXPECT_TRUE(model->hidden());
    EXPECT_TRUE(hideOn());
    EXPECT_EQ(QuickHide::shared().cover(), cover);
    ASSERT_EQ(QuickHide::shared().stashed().size(), 1);
    EXPECT_FALSE(main->isVisible());
    // The next attempt asks again.
    auth.answers = {true};
    reveal();
    EXPECT_FALSE(model->hidden());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(QuickHideTest, TwoRevealTriggersAskOnce)
{
    // held is declared before scoped and so outlives it. Both stand before start(), so the model
    // and controller begin with this verification in place.
    HeldAuth held;
    ScopedUserAuth scoped(held);
    start();
    const auto main = window(QStringLiteral("main"));
    main->show();
    QuickHide::shared().hide(false);
    QAbstractButton *honeycomb = Honeycomb::find(QuickHide::shared().cover());
    ASSERT_NE(honeycomb, nullptr);
    // The first trigger: its verification stays suspended, because nothing has started held.answer
    // yet.
    honeycomb->click();
    spin();
    // The second trigger arrives while the first is still waiting. It counts as handled, yet asked
    // stays at 1.
    EXPECT_TRUE(QuickHide::shared().toggle());
    spin();
    EXPECT_EQ(held.asked, 1);
    held.answer.setSingleShot(true);
    // A zero timeout fires when the event loop next runs, and single shot makes it answer once.
    held.answer.start(0);
    EXPECT_TRUE(until([&] { return !model->hidden(); }));
    EXPECT_EQ(held.asked, 1);
}

TEST_F(QuickHideTest, AMinimisedWindowIsStashedAndComesBackMinimised)
{
    start();
    const auto shown = window(QStringLiteral("shown"));
    const auto minimised = window(QStringLiteral("minimised"));
    shown->show();
    minimised->showMinimized();
    QuickHide::shared().hide(false);
    ASSERT_EQ(QuickHide::shared().stashed().size(), 2);
    EXPECT_FALSE(QuickHide::shared().stashed()[0].minimised);
    EXPECT_TRUE(QuickHide::shared().stashed()[1].minimised);
    EXPECT_FALSE(minimised->isVisible());
    auth.answers = {true};
    reveal();
    // Qt counts a minimised window as visible, so both checks must hold for a window that is back
    // on the desktop but still minimised.
    EXPECT_TRUE(minimised->isMinimized());
    EXPECT_TRUE(minimised->isVisible());
    EXPECT_FALSE(shown->isMinimized());
}

TEST_F(QuickHideTest, AHiddenStartSweepsQuietlyForThreeSecondsThenAsks)
{
    defaults->set(QStringLiteral("hide.on"), true);
    start();
    EXPECT_TRUE(model->hidden());
    ASSERT_NE(QuickHide::shared().cover(), nullptr);
    // Counted from the start, early is shown at 1 s and checked at 1.5 s, inside the quiet three
    // seconds. The next pass leads to 3.5 s, so late falls outside them and brings up the
    // question.
    pass(1);
    const auto early = window(QStringLiteral("early"));
    early->show();
    pass(0.5);
    EXPECT_FALSE(early->isVisible());
    EXPECT_TRUE(auth.reasons.isEmpty());
    pass(2);
    const auto late = window(QStringLiteral("late"));
    late->show();
    auth.answers = {false};
    pass(0.5);
    EXPECT_FALSE(late->isVisible());
    EXPECT_EQ(auth.reasons, QStringList{QStringLiteral("show Quillory")});
    // The refusal keeps everything hidden, so early and late are both still in the stash.
    EXPECT_EQ(QuickHide::shared().stashed().size(), 2);
}

TEST_F(QuickHideTest, WithNothingStashedTheRevealOpensMain)
{
    start();
    // No window is open here, so the stash stays empty and the reveal has nothing to show again.
    QuickHide::shared().hide(false);
    auth.answers = {true};
    reveal();
    EXPECT_EQ(mainOpened, 1);
}

TEST_F(QuickHideTest, ADemoRunWritesNoHideOn)
{
    start({QStringLiteral("--demo")});
    QuickHide::shared().hide(false);
    EXPECT_TRUE(model->hidden());
    // Asks for the key itself, since hideOn() would also be false for a stored false.
    EXPECT_FALSE(defaults->contains(QStringLiteral("hide.on")));
    reveal();
    EXPECT_FALSE(model->hidden());
    EXPECT_FALSE(defaults->contains(QStringLiteral("hide.on")));
}

TEST_F(QuickHideTest, WithoutAWayToVerifyQuickHideRefusesAndAHiddenStartOpensShown)
{
    // Set before start(), because the decision to open shown and to drop the stored hide.on is
    // made while starting.
    auth.available = false;
    defaults->set(QStringLiteral("hide.on"), true);
    start();
    EXPECT_FALSE(model->opensHidden());
    EXPECT_FALSE(model->hidden());
    EXPECT_FALSE(defaults->contains(QStringLiteral("hide.on")));
    // The refusal leaves the model shown and writes nothing; what the user gets is the text in
    // problem().
    QuickHide::shared().hide(false);
    EXPECT_FALSE(model->hidden());
    EXPECT_FALSE(defaults->contains(QStringLiteral("hide.on")));
    ASSERT_TRUE(model->problem().has_value());
    EXPECT_TRUE(model->problem()->startsWith(QStringLiteral("Quick hide needs a way to verify")));
}

TEST_F(QuickHideTest, TheCalculatorCoverIsASmallFixedWindowWithTheHoneycomb)
{
    defaults->set(QStringLiteral("hide.cover"), QStringLiteral("calculator"));
    start();
    const auto main = window(QStringLiteral("main"));
    main->setGeometry(100, 100, 600, 400);
    main->show();
    EXPECT_EQ(Honeycomb::find(main.get()), nullptr);
    QuickHide::shared().hide(false);
    QWidget *cover = QuickHide::shared().cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->windowTitle(), QStringLiteral("Calculator"));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(cover->minimumSize(), cover->maximumSize());
    EXPECT_LE(cover->width(), 300);
    EXPECT_LE(cover->height(), 420);
    QAbstractButton *honeycomb = Honeycomb::find(cover);
    ASSERT_NE(honeycomb, nullptr);
    EXPECT_LE(honeycomb->width(), Honeycomb::maxWidth);
    EXPECT_EQ(honeycomb->accessibleName(), QStringLiteral("Show Quillory"));
    // Tab reaches it; a click leaves the keyboard where it was.
    EXPECT_EQ(honeycomb->focusPolicy(), Qt::TabFocus);
    // Centred as framed windows are: the cover's inside on the window's, not off by an edge.
    const QPointF off = QRectF(cover->geometry()).center() - QRectF(main->geometry()).center();
    // For a main window at (100, 100) of 600 by 400 the centre is (400, 300), so the cover's must
    // lie between 398 and 402 across and 298 and 302 down. QRectF keeps the half pixels that QRect
    // would round away.
    EXPECT_LT(std::abs(off.x()), 2);
    EXPECT_LT(std::abs(off.y()), 2);
}

TEST_F(QuickHideTest, TheCoversAsAScreenReaderWalksThem)
{
    // Made once for both rounds: each reveal shows it again, and the next round hides it again.
    const auto main = window(QStringLiteral("main"));
    main->show();
    for (const QString &kind : {QStringLiteral("calculator"), QStringLiteral("blank")}) {
        defaults->set(QStringLiteral("hide.cover"), kind);
        start();
        QuickHide::shared().hide(false);
        QWidget *cover = QuickHide::shared().cover();
        ASSERT_NE(cover, nullptr);
        // The tree is dumped only once the cover is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cover));
        expectMatchesReference(AccessibleTree::dump(*cover), QStringLiteral("cover-") + kind + QStringLiteral(".a11y.json"));
        // Every control is named and reached by Tab, though none draws a focus frame.
        expectOperable(*cover);
        auth.answers = {true};
        reveal();
        // A round that stayed hidden would leave hide.on stored, and the next start() would then
        // open hidden.
        ASSERT_FALSE(model->hidden());
    }
}

TEST_F(QuickHideTest, CoverKindsAndAClosedCover)
{
    // The stored kind must match exactly: Calculator with a capital is not taken for calculator
    // and falls back to browser.
    for (const auto &[stored, kind] : QList<QPair<QString, QString>>{{"calculator", "calculator"},
                                                                     {"blank", "blank"},
                                                                     {"Calculator", "browser"},
                                                                     {"", "browser"}}) {
        defaults->set(QStringLiteral("hide.cover"), stored);
        start();
        EXPECT_EQ(QuickHide::coverKind(), kind) << qPrintable(stored);
    }
    // The last round of the loop gave browser, so calculator can only come from the argument.
    start({QStringLiteral("--demo"), QStringLiteral("--cover"), QStringLiteral("calculator")});
    EXPECT_EQ(QuickHide::coverKind(), QStringLiteral("calculator"));

    QuickHide::shared().hide(false);
    QWidget *cover = QuickHide::shared().cover();
    ASSERT_NE(cover, nullptr);
    // Closing must not get rid of the cover: the same widget has to be visible a quarter of a
    // second later.
    cover->close();
    pass(0.25);
    EXPECT_TRUE(cover->isVisible());
}

TEST_F(QuickHideTest, TheShortcutTogglesButNotOnARepeat)
{
    start();
    const auto main = window(QStringLiteral("main"));
    main->show();
    // Sends the key straight to a widget, so no window needs the keyboard focus. On macOS, Qt
    // reports the Command key as ControlModifier.
    const auto press = [&](QWidget *to, Qt::Key key, bool repeat) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier, QString(), repeat);
        QApplication::sendEvent(to, &event);
    };
    press(main.get(), Qt::Key_K, true);
    press(main.get(), Qt::Key_J, false);
    EXPECT_FALSE(model->hidden());
    press(main.get(), Qt::Key_K, false);
    EXPECT_TRUE(model->hidden());
    auth.answers = {true};
    // The main window is hidden by now, so the key goes to the cover. The verification runs as a
    // task, hence the wait.
    press(QuickHide::shared().cover(), Qt::Key_K, false);
    EXPECT_TRUE(until([&] { return !model->hidden(); }));
    // Switched off in Settings: the shortcut passes on.
    defaults->set(QStringLiteral("hide.enabled"), false);
    press(main.get(), Qt::Key_K, false);
    EXPECT_FALSE(model->hidden());
}

} // namespace
TEST_F(QuickHideTest, AnUpdaterWindowIsPutAwayWithoutAskingAndComesBackAfterTheReveal)
{
    start();
    QuickHide::shared().hide(false);
    const auto update = window(QStringLiteral("update"));
    // Set before the window shows, since the mark is what tells it from the plain window below,
    // which does bring up the question.
    update->setProperty(StandardDriver::windowProperty, true);
    update->show();
    pass(0.5);
    EXPECT_FALSE(update->isVisible());
    EXPECT_TRUE(auth.reasons.isEmpty());

    const auto plain = window(QStringLiteral("plain"));
    plain->show();
    auth.answers = {false};
    pass(0.5);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(auth.reasons, QStringList{QStringLiteral("show Quillory")});

    auth.answers = {true};
    // The refusal above left both windows stashed, so one reveal has to bring back the marked and
    // the plain one.
    reveal();
    EXPECT_FALSE(model->hidden());
    EXPECT_TRUE(update->isVisible());
    EXPECT_TRUE(plain->isVisible());
}

TEST_F(QuickHideTest, WhileHiddenAssistiveTechnologyFindsTheCoverAndNothingElse)
{
    AccessibleRoot::install();
    start();
    const auto main = window(QStringLiteral("main"));
    auto *rows = new QListWidget(main.get());
    rows->addItem(QStringLiteral("Dinner with Ana at Lumen"));
    main->show();
    // Without this check the absence after the hide would prove nothing, as the row might never
    // have been in the tree.
    ASSERT_TRUE(accessibleNames().contains(QStringLiteral("Dinner with Ana at Lumen")));

    QuickHide::shared().hide(false);
    const QStringList hidden = accessibleNames();
    EXPECT_FALSE(hidden.contains(QStringLiteral("Dinner with Ana at Lumen"))) << qPrintable(hidden.join(QLatin1Char('|')));
    EXPECT_FALSE(hidden.contains(QStringLiteral("main")));
    // This is the accessible name of the cover's honeycomb button, so the walk does reach the
    // cover and is not merely empty.
    EXPECT_TRUE(hidden.contains(QStringLiteral("Show Quillory"))) << qPrintable(hidden.join(QLatin1Char('|')));

    auth.answers = {true};
    reveal();
    EXPECT_TRUE(accessibleNames().contains(QStringLiteral("Dinner with Ana at Lumen")));
    EXPECT_FALSE(accessibleNames().contains(QStringLiteral("Show Quillory")));
}

} // namespace QUILLORY_UNITY_ID
