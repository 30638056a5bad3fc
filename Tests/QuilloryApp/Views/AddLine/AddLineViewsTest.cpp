// The add line in the demo main window at its standard size, offscreen: Home's line, the
// toolbar line and its drop-down, and the closer that folds the drop-down away.
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/Keys.h"
#include "Model/Navigation.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/Screenshot.h"
#include "Views/AddLine/AddDrop.h"
#include "Views/AddLine/AddRouteView.h"
#include "Views/AddLine/CreateRow.h"
#include "Views/AddLine/HomeBar.h"
#include "Views/AddLine/LineField.h"
#include "Views/AddLine/ToolbarAdd.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/PageArea.h"
#include "Views/Main/RootView.h"
#include "Views/Parts/Chip.h"
#include "Views/Parts/ProminentButton.h"
#include "Views/Sidebar/SidebarView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

// Opens a real main window on a demo model. The tests look the window's parts up afresh by type,
// since which of them are on screen changes with the page and the state of the line.
class AddLineViewsTest : public ModelFixture::Test {
protected:
    // Ends on Home in an active window of fixed size, which the width and position checks below
    // depend on. A failed ASSERT_TRUE leaves only this function, not the test that called it.
    void open(const QStringList &arguments = {QStringLiteral("--demo")})
    {
        model = make(arguments);
        spin();
        model->navigation().setSelection(Pane{});
        window = new MainWindow(*model, [] {});
        window->resize(1200, 780);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Only a widget in the active window can have the keyboard focus, which several tests wait
        // for.
        QApplication::setActiveWindow(window);
        spin();
    }

    void TearDown() override
    {
        // The window uses the model, so it goes first; the model is a member and lives until the
        // fixture is destroyed. The QPointer is null if the window was never made or is already
        // gone, and deleting null does nothing.
        delete window;
        QuickHide::shared().reset();
        ModelFixture::Test::TearDown();
    }

    // A finished turn: it has its answer and no working text.
    static AskBox::Turn turn(const QString &question, const QString &answer)
    {
        AskBox::Turn made;
        made.id = QUuid::createUuid();
        made.question = question;
        made.answer = answer;
        return made;
    }

    // Finds the first visible widget of the type, with any object name when none is given. Widgets
    // on pages out of sight are passed over, so null means "not on screen" and the tests use it
    // that way.
    template <class T>
    T *shown(const QString &name = {}) const
    {
        for (T *widget : window->findChildren<T *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Starts with the widget itself, so the toolbar counts as being in the toolbar.
    static bool inToolbar(const QWidget *widget)
    {
        for (const QWidget *up = widget; up; up = up->parentWidget())
            if (qobject_cast<const QToolBar *>(up))
                return true;
        return false;
    }

    // The first two give null while their view is out of sight. drop() finds the drop-down whether
    // it is open or closed, so a test can also ask about it while it is hidden.
    HomeBar *homeBar() const { return shown<HomeBar>(); }
    ToolbarAdd *toolbarAdd() const { return shown<ToolbarAdd>(); }
    AddDrop *drop() const { return window->findChild<AddDrop *>(); }
    // One line stands behind Home's field, the toolbar's field and the drop-down, so what is typed
    // or set on one page is still there on the next.
    AddLine &line() const { return model->bar(); }

    // A press at a point of the widget, through the application as a user's would go.
    static void press(QWidget *on, QPoint at = {5, 5}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(on, button, Qt::NoModifier, at);
        QTest::mouseRelease(on, button, Qt::NoModifier, at);
    }

    std::unique_ptr<AppModel> model;
    QPointer<MainWindow> window;
};

TEST_F(AddLineViewsTest, HomeShowsItsLongLineUnderTheToolbarAndNoToolbarLine)
{
    open();
    ASSERT_TRUE(model->onHome());
    HomeBar *bar = homeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(toolbarAdd(), nullptr);
    const QWidget *field = bar->field();
    EXPECT_GT(field->width(), 500);
    // Both edges are brought into the window's coordinates before they are compared. With a
    // toolbar that ends at 50, the field may start anywhere from 50 to 189.
    const int toolbarBottom = window->root()->toolbar()->mapTo(window, QPoint(0, window->root()->toolbar()->height())).y();
    const int fieldTop = field->mapTo(window, QPoint(0, 0)).y();
    EXPECT_GE(fieldTop, toolbarBottom);
    EXPECT_LT(fieldTop - toolbarBottom, 140);
    // The toolbar's line exists on Home as well but is hidden, so only visible fields are held to
    // the rule.
    for (const LineField *any : window->findChildren<LineField *>()) {
        if (any->isVisible()) {
            EXPECT_FALSE(inToolbar(any)) << any->objectName().toStdString();
        }
    }
    EXPECT_EQ(bar->field()->placeholderText(), QStringLiteral("Add anything, or ask about your day, your people, your notes"));
}

TEST_F(AddLineViewsTest, EveryOtherPageHasTheToolbarLineAndNoWideField)
{
    open();
    // The last case stays on Home's own pane: a search is enough to put Home's line away and bring
    // out the one in the toolbar.
    const struct {
        const char *name;
        std::optional<Pane> pane;
        QString search;
    } pages[] = {
        {"today", Pane{Pane::Kind::today}, {}},
        {"coming up", Pane{Pane::Kind::comingUp}, {}},
        {"notes", Pane::app(Source::notes), {}},
        {"settings", Pane{Pane::Kind::settings}, {}},
        {"home with a search", Pane{}, QStringLiteral("kitchen")},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.name);
        model->navigation().setSelection(page.pane);
        model->navigation().setSearch(page.search);
        spin();
        QList<QLineEdit *> toolbarFields;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
            if (!edit->isVisible())
                continue;
            if (inToolbar(edit)) {
                // Other line edits in the toolbar do not count. The add line is told by being
                // writable and by a placeholder that starts with "Add".
                if (!edit->isReadOnly() && edit->placeholderText().startsWith(QStringLiteral("Add")))
                    toolbarFields.append(edit);
            } else if (qobject_cast<LineField *>(edit)) {
                // A page may have line fields of its own, but none wider than 500; Home's long
                // field is checked to be wider than that.
                EXPECT_LE(edit->width(), 500) << edit->objectName().toStdString();
            }
        }
        EXPECT_EQ(toolbarFields.size(), 1);
        EXPECT_EQ(homeBar(), nullptr);
    }
}

TEST_F(AddLineViewsTest, AFocusRequestOnHomeFocusesHomesFieldAndTypingThereOpensNothing)
{
    open();
    // The request is a counter, so asking again is a change of value even when the last request
    // was the same.
    line().setFocusRequest(line().focusRequest() + 1);
    // The focus may arrive with a later event, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return homeBar()->field()->hasFocus(); }));
    QTest::keyClicks(homeBar()->field(), QStringLiteral("call mum"));
    // The text reaches the shared line, but the drop-down belongs to the toolbar line and has to
    // stay shut.
    EXPECT_EQ(line().text(), QStringLiteral("call mum"));
    EXPECT_FALSE(line().open());
    EXPECT_FALSE(drop()->isVisible());
}

TEST_F(AddLineViewsTest, PressesCloseTheDropDownOnlyBelowTheToolbarAndOutsideIt)
{
    open();
    model->navigation().setSelection(Pane{Pane::Kind::today});
    spin();
    RootView &root = *window->root();
    // A window apart from the main one: presses there must leave the drop-down open.
    QWidget other;
    other.resize(200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    const struct {
        const char *where;
        // A function, so that the widget and the point are worked out once the drop-down is open
        // and laid out.
        std::function<std::pair<QWidget *, QPoint>()> target;
        bool stays;
    } cases[] = {
        {"the toolbar line", [&] { return std::pair<QWidget *, QPoint>{toolbarAdd()->field(), {5, 5}}; }, true},
        {"the toolbar", [&] { return std::pair<QWidget *, QPoint>{root.toolbar(), {2, 2}}; }, true},
        {"the drop-down", [&] { return std::pair<QWidget *, QPoint>{drop(), {AddDrop::width / 2, 20}}; }, true},
        {"another window", [&] { return std::pair<QWidget *, QPoint>{&other, {5, 5}}; }, true},
        {"the sidebar", [&] { return std::pair<QWidget *, QPoint>{root.sidebarList()->viewport(), {20, 200}}; }, false},
        {"the page", [&] { return std::pair<QWidget *, QPoint>{root.pageArea(), {20, root.pageArea()->height() - 20}}; }, false},
    };
    // Six places with two buttons make twelve presses, less the one skipped below. Each round
    // opens the drop-down anew, because the press before may have closed it.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.where << " button " << button);
            line().setOpen(true);
            spin();
            ASSERT_TRUE(drop()->isVisible());
            const auto [widget, at] = c.target();
            if (button == Qt::RightButton && widget == toolbarAdd()->field())
                continue; // the field's own menu would open and wait
            press(widget, at, button);
            spin();
            // Any press on the page or the sidebar closes it, whichever the button.
            EXPECT_EQ(line().open(), c.stays);
        }
    }
    // The frame the closer reads is the drop-down's, in the window's coordinates.
    line().setOpen(true);
    spin();
    EXPECT_EQ(line().dropRect.topLeft().y(), drop()->mapTo(window, QPoint(0, 0)).y());
    EXPECT_GE(line().dropRect.width(), AddDrop::width);
    const int right = root.pageArea()->mapTo(window, QPoint(root.pageArea()->width(), 0)).x();
    // QRect::right() is the last column inside, not the edge after it, hence the - 1. With the
    // page ending at 1200 and a last column of 1183, the gap is 1200 - 1183 - 1 = 16.
    EXPECT_EQ(right - line().dropRect.right() - 1, AddDrop::trailingInset);
}

TEST_F(AddLineViewsTest, GoingHomeClosesTheDropDownForGood)
{
    open();
    model->navigation().setSelection(Pane{Pane::Kind::today});
    line().setOpen(true);
    spin();
    EXPECT_TRUE(drop()->isVisible());
    // Going Home has to clear the line's open state and not merely hide the drop-down, or the
    // return to Today below would bring it back.
    model->navigation().setSelection(Pane{});
    spin();
    EXPECT_FALSE(drop()->isVisible());
    EXPECT_FALSE(line().open());
    model->navigation().setSelection(Pane{Pane::Kind::today});
    spin();
    EXPECT_FALSE(drop()->isVisible()) << "it stays closed until the toolbar line is used";
    // An ordinary press on the toolbar line is enough to open it again.
    press(toolbarAdd());
    EXPECT_TRUE(line().open());
    EXPECT_TRUE(drop()->isVisible());
}

TEST_F(AddLineViewsTest, LinesOutOfSightDrawOnlyWhenTheyComeIntoView)
{
    open();
    // Looked up directly, because toolbarAdd() gives null for a line that is out of sight.
    auto *toolbarLine = window->findChild<ToolbarAdd *>();
    ASSERT_NE(toolbarLine, nullptr);
    ASSERT_FALSE(toolbarLine->isVisible());
    const QString placeholder = toolbarLine->field()->placeholderText();
    auto *dropButton = drop()->findChild<ProminentButton *>(QStringLiteral("lineButton"));
    ASSERT_NE(dropButton, nullptr);

    // Changed on Home: the toolbar line and the closed drop-down are left as they were.
    line().setPreset(Dest::notes);
    line().setText(QStringLiteral("Buy milk"));
    spin();
    // The preset would turn the placeholder into "A note" if the hidden line had been redrawn.
    EXPECT_EQ(toolbarLine->field()->placeholderText(), placeholder);
    // isVisible() would be false in any case while the drop-down is closed. isVisibleTo() tells
    // whether the button would show if the drop-down did, so it reveals a redraw behind the
    // scenes.
    EXPECT_FALSE(dropButton->isVisibleTo(drop()));

    // On another page they draw the line as it is now.
    model->navigation().setSelection(Pane{Pane::Kind::today});
    spin();
    ASSERT_TRUE(toolbarLine->isVisible());
    // Coming into view is what makes the line catch up with the preset chosen on Home.
    EXPECT_EQ(toolbarLine->field()->placeholderText(), QStringLiteral("A note"));
    line().setOpen(true);
    spin();
    ASSERT_TRUE(drop()->isVisible());
    // The drop-down catches up in the same way when it opens: the text typed on Home now has its
    // Add button.
    EXPECT_TRUE(dropButton->isVisible());
    EXPECT_EQ(dropButton->text(), QStringLiteral("Add"));
}

TEST_F(AddLineViewsTest, TheDropDownTakesThreeShapes)
{
    open();
    model->navigation().setSelection(Pane{Pane::Kind::today});
    line().setOpen(true);
    spin();
    // Names the visible parts in a fixed order, so a whole shape is compared as one list and a
    // part too many fails as well as one missing. conversation() may be null, so it is checked
    // first.
    const auto parts = [&] {
        QStringList seen;
        if (drop()->routeRow()->parentWidget()->isVisible())
            seen.append(QStringLiteral("route"));
        if (drop()->divider()->isVisible())
            seen.append(QStringLiteral("divider"));
        if (drop()->conversation() && drop()->conversation()->isVisible())
            seen.append(QStringLiteral("conversation"));
        if (drop()->help()->isVisible())
            seen.append(QStringLiteral("help"));
        return seen;
    };
    // First shape: a conversation with nothing typed stands alone. The drop-down's copy is bare
    // and at most 420 high, where Home's is not bare and may take 460.
    model->ask().setTurns({turn(QStringLiteral("what's on?"), QStringLiteral("A quiet day."))});
    EXPECT_EQ(parts(), QStringList{QStringLiteral("conversation")});
    EXPECT_TRUE(drop()->conversation()->bare());
    EXPECT_EQ(drop()->conversation()->maxHeight(), 420);

    model->ask().clear();
    // Second shape: with no conversation and no text the help shows, and the flash adds the route
    // part and the divider to it.
    line().setFlash(QStringLiteral("Added to Notes"));
    EXPECT_EQ(parts(), (QStringList{QStringLiteral("route"), QStringLiteral("divider"), QStringLiteral("help")}));
    EXPECT_NE(drop()->help()->findChild<CreateRow *>(), nullptr);

    // The flash goes first, so that the route part seen next comes from the typed text alone. This
    // is the third shape, without help or divider.
    line().setFlash(std::nullopt);
    line().setText(QStringLiteral("Buy milk tomorrow"));
    EXPECT_EQ(parts(), QStringList{QStringLiteral("route")});
    EXPECT_EQ(drop()->findChild<ProminentButton *>(QStringLiteral("lineButton"))->text(), QStringLiteral("Add"));
}

TEST_F(AddLineViewsTest, TheDropDownIs540WideInEveryShapeAndItsChipsStayInside)
{
    open();
    model->navigation().setSelection(Pane{Pane::Kind::today});
    line().setOpen(true);
    spin();
    // The panel's own edges, inside the shadow around it.
    const auto panel = [&] { return QRect(drop()->mapTo(window, QPoint(0, 0)), drop()->size()) & line().dropRect; };
    // Measured in the window's coordinates, like dropRect. A chip that runs out into the shadow is
    // still within the drop-down widget, but fails here.
    const auto inside = [&](const QWidget *widget) {
        return panel().contains(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
    };
    // The event loop runs first, so the drop-down has laid itself out for its new shape. Chips
    // that belong to a hidden shape are passed over.
    const auto check = [&](const char *shape) {
        SCOPED_TRACE(shape);
        spin();
        EXPECT_EQ(line().dropRect.width(), AddDrop::width);
        for (const Chip *chip : drop()->findChildren<Chip *>()) {
            if (chip->isVisible()) {
                EXPECT_TRUE(inside(chip)) << (chip->title() ? chip->title()->toStdString() : chip->bundleID().toStdString());
            }
        }
    };
    ASSERT_TRUE(drop()->help()->isVisible());
    // Every app of the demo is installed: even their icons take two lines at this width.
    EXPECT_TRUE(drop()->help()->findChild<CreateRow *>()->stacked());
    check("help with the chips");
    line().setText(QStringLiteral("Buy milk tomorrow"));
    check("a typed item");
    // The typed text is left in place, so this is a conversation together with a typed item.
    model->ask().setTurns({turn(QStringLiteral("what's on?"), QStringLiteral("A quiet day."))});
    check("a conversation");
}

TEST_F(AddLineViewsTest, TheGoesToCapsuleSpacesItsIconAndEndsInItsChevron)
{
    open();
    model->navigation().setSelection(Pane{Pane::Kind::today});
    spin();
    ASSERT_NE(toolbarAdd(), nullptr);
    // Typing into the toolbar's field opens the drop-down by itself; nothing here calls setOpen.
    QTest::keyClicks(toolbarAdd()->field(), QStringLiteral("Buy milk tomorrow"));
    spin();
    ASSERT_TRUE(drop()->isVisible());
    QToolButton *goesTo = drop()->routeRow()->menuButton();
    ASSERT_NE(goesTo, nullptr);
    ASSERT_TRUE(goesTo->isVisible());
    EXPECT_GE(goesTo->width(), goesTo->sizeHint().width()) << "the whole preview shows when there is room";
    // The columns of the capsule that hold ink: the icon, then the text, then the chevron.
    const QImage picture = goesTo->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // The ground colour is read 2 pixels in from the left edge at half height. That spot has to be
    // free of ink, since every column is judged against it.
    const QColor ground = picture.pixelColor(int(2 * ratio), picture.height() / 2);
    // x counts in widget coordinates and y in pixels of the picture. One pixel more than 40 off in
    // lightness or hue is enough to ink a column. A grey has the hue -1, so on a grey ground a
    // blue of hue 210 counts even at the same lightness.
    const auto inked = [&](int x) {
        for (int y = 0; y < picture.height(); ++y) {
            const QColor at = picture.pixelColor(int(x * ratio), y);
            if (std::abs(at.lightness() - ground.lightness()) > 40 || std::abs(at.hue() - ground.hue()) > 40)
                return true;
        }
        return false;
    };
    // Inked columns next to each other join into one run: 8, 9, 10 and 15 give {8, 10} and {15,
    // 15}.
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < goesTo->width(); ++x) {
        if (!inked(x))
            continue;
        if (!runs.isEmpty() && runs.last().second >= x - 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    // Gaps between letters split the text into several runs, so the checks use only the first two
    // and the last two. Fewer than three runs cannot hold an icon, a text and a chevron.
    ASSERT_GE(runs.size(), 3);
    EXPECT_LE(runs.first().second - runs.first().first + 1, 15) << "the icon stands alone";
    // The difference is between inked columns: an icon that ends at 20 and a text that starts at
    // 24 pass, with three empty columns between them.
    EXPECT_GE(runs.at(1).first - runs.first().second, 4) << "the icon keeps apart from the text";
    EXPECT_GE(runs.last().first - runs.at(runs.size() - 2).second, 4) << "the chevron keeps apart from the text";
    EXPECT_LE(runs.last().second - runs.last().first + 1, 10) << "the chevron ends the capsule";
    // At least five empty columns are left after the chevron: in a capsule 100 wide it may end at
    // column 94 at the latest.
    EXPECT_GE(goesTo->width() - runs.last().second, 6);
}

TEST_F(AddLineViewsTest, ShowTheConversationOpensAndEscapeCloses)
{
    open();
    model->navigation().setSelection(Pane{Pane::Kind::today});
    spin();
    // Found by name while still hidden, which shown() could not do.
    auto *bubble = toolbarAdd()->findChild<QToolButton *>(QStringLiteral("showConversation"));
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->isVisible()) << "no conversation";
    model->ask().setTurns({turn(QStringLiteral("what's on?"), QStringLiteral("A quiet day."))});
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->toolTip(), QStringLiteral("Show the conversation"));
    // The button offers what is not on screen yet, so opening the drop-down takes it away again.
    bubble->click();
    EXPECT_TRUE(line().open());
    EXPECT_FALSE(bubble->isVisible());

    // Escape has to close from either place the keys can go: the toolbar's field here, the
    // drop-down itself below.
    QTest::keyClick(toolbarAdd()->field(), Qt::Key_Escape);
    EXPECT_FALSE(line().open());
    line().setOpen(true);
    spin();
    QTest::keyClick(drop(), Qt::Key_Escape);
    EXPECT_FALSE(line().open());
}

TEST_F(AddLineViewsTest, WithoutTheModelNothingAsks)
{
    // open() builds the model, so the variable has to be set before it and may go straight after.
    qputenv("QUILLORY_MODEL", "off");
    open();
    qunsetenv("QUILLORY_MODEL");
    EXPECT_EQ(homeBar()->field()->placeholderText(), QStringLiteral("Add anything: a reminder, an event, a note, a link"));
    // The text reads as a question, and yet it is only something to add.
    line().setText(QStringLiteral("What's on today?"));
    auto *button = homeBar()->findChild<ProminentButton *>(QStringLiteral("lineButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Add"));
    auto *route = homeBar()->findChild<AddRouteView *>();
    ASSERT_NE(route->menuButton(), nullptr);
    // Ask may not be offered by way of the route menu either.
    for (const QAction *action : route->menuButton()->menu()->actions())
        EXPECT_NE(action->text(), QStringLiteral("Ask"));
    // Typed text would bring up the route in the drop-down; the help read below needs an empty
    // line.
    line().setText(QString());

    model->navigation().setSelection(Pane{Pane::Kind::today});
    spin();
    EXPECT_EQ(toolbarAdd()->field()->placeholderText(), QStringLiteral("Add anything"));
    // Only the start is compared, since the bracket goes on with the shortcut.
    EXPECT_TRUE(toolbarAdd()->toolTip().startsWith(QStringLiteral("Add anything (")));
    line().setOpen(true);
    spin();
    EXPECT_EQ(drop()->help()->findChild<QLabel *>(QStringLiteral("helpText"))->text(),
              QStringLiteral("Type a reminder, an event, a note or a link and press Return. Quillory picks the app; you can change it first."));
}

TEST_F(AddLineViewsTest, ChipsFocusTheirLineAndPlaceholdersAndHelpFollowTheRules)
{
    open();
    const QString homePlaceholder = homeBar()->field()->placeholderText();
    Chip *note = nullptr;
    // title() is optional, and an empty one is unequal to any text, so chips without a title are
    // passed over.
    for (Chip *chip : homeBar()->findChildren<Chip *>())
        if (chip->isVisible() && chip->title() == QStringLiteral("Note"))
            note = chip;
    ASSERT_NE(note, nullptr);
    note->click();
    // Picking a destination also settles that the text is an item and not a question.
    EXPECT_EQ(line().preset(), Dest::notes);
    EXPECT_EQ(line().asks(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return homeBar()->field()->hasFocus(); }));
    EXPECT_EQ(homeBar()->field()->placeholderText(), homePlaceholder) << "Home's placeholder is its own";

    model->navigation().setSelection(Pane{Pane::Kind::today});
    spin();
    // The preset chosen on Home goes along to the toolbar line, which shows it where Home's own
    // placeholder did not.
    EXPECT_EQ(toolbarAdd()->field()->placeholderText(), QStringLiteral("A note"));
    line().setPreset(std::nullopt);
    // The toolbar line is on screen now, so a change to the preset or the shortcut shows without a
    // turn of the event loop.
    EXPECT_EQ(toolbarAdd()->field()->placeholderText(), QStringLiteral("Add or ask anything"));
    EXPECT_EQ(toolbarAdd()->toolTip(), QStringLiteral("Add anything, or ask (Ctrl+N)"));
    // With no shortcut left, the bracket has to go from the tool tip too.
    model->keys().set(KeyAction::add, std::nullopt);
    EXPECT_EQ(toolbarAdd()->toolTip(), QStringLiteral("Add anything, or ask"));

    // A chip in the drop-down hands the focus back to the toolbar field.
    line().setOpen(true);
    spin();
    // The sidebar takes the focus first, so the wait at the end cannot be met by focus the field
    // already had.
    window->root()->sidebarList()->setFocus();
    Chip *reminder = nullptr;
    for (Chip *chip : drop()->findChildren<Chip *>())
        if (chip->isVisible() && chip->title() == QStringLiteral("Reminder"))
            reminder = chip;
    ASSERT_NE(reminder, nullptr);
    reminder->click();
    EXPECT_EQ(line().preset(), Dest::reminders);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbarAdd()->field()->hasFocus(); }));
}

TEST_F(AddLineViewsTest, EndingTheConversationTakesItOffHome)
{
    open();
    EXPECT_EQ(homeBar()->conversation(), nullptr);
    model->ask().setTurns({turn(QStringLiteral("what's on?"), QStringLiteral("A quiet day."))});
    // Putting a turn in creates the conversation at once, where it was null a moment ago.
    HomeConversation *talk = homeBar()->conversation();
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->bare());
    EXPECT_EQ(talk->maxHeight(), 460);
    // Ending the conversation takes its widget off Home, so `talk` is not touched after this
    // click.
    talk->endButton()->click();
    EXPECT_TRUE(model->ask().turns().isEmpty());
    EXPECT_EQ(homeBar()->conversation(), nullptr);
}

TEST_F(AddLineViewsTest, ScreenshotsOfHomesLineWithAConversationAndOfTheDropDown)
{
    open();
    // This turn proposes something: the card filled in below holds the reminder that waits to be
    // added.
    AskBox::Turn proposing = turn(QStringLiteral("Remind me to water the plants on Friday"),
                                  QStringLiteral("Here it is. Nothing is saved until you tap Add."));
    AskBox::Card card;
    card.id = QUuid::createUuid();
    card.tool = QStringLiteral("add_reminder");
    card.args = {{QStringLiteral("title"), QStringLiteral("Water the plants")}};
    card.source = Source::reminders;
    card.title = QStringLiteral("Water the plants");
    card.detail = QStringLiteral("Reminder · Friday");
    proposing.cards = {card};
    // The answer has bold and code markup and names three notes in quotes, so the picture shows
    // how such text is drawn. The names are those of the items made in the loop below.
    AskBox::Turn found = turn(QStringLiteral("What's planned for the kitchen?"),
                              QStringLiteral("The **kitchen** notes mention new tiles and a `2 m` worktop. Your note “Kitchen plan 1” "
                                             "says “Tiles, worktop and lights”. It was last changed today at 9:04 AM. Your note "
                                             "“Kitchen plan 2” says the same, and “Kitchen plan 3” adds the shelves over the sink, "
                                             "which still need measuring before Friday."));
    // The ids run from k0 to k2 and the titles from "Kitchen plan 1" to "Kitchen plan 3".
    for (int i = 0; i < 3; ++i) {
        Item note = ItemFactory::item(Source::notes, QStringLiteral("k%1").arg(i), QStringLiteral("Kitchen plan %1").arg(i + 1));
        note.snippet = QStringLiteral("Tiles, worktop and lights");
        found.items.append(note);
    }
    model->ask().setTurns({found, proposing});
    spin();
    // shoot() answers with one path for each picture it saved, so 2 means both light and dark were
    // written. How they look is left to the eye.
    EXPECT_EQ(Screenshot::shoot(*homeBar(), QStringLiteral("addline-home-conversation")).size(), 2);

    model->navigation().setSelection(Pane{Pane::Kind::today});
    // The drop-down gets the turn with the notes alone, without the proposal.
    model->ask().setTurns({found});
    line().setOpen(true);
    spin();
    ASSERT_NE(drop()->conversation(), nullptr);
    EXPECT_EQ(Screenshot::shoot(*drop(), QStringLiteral("addline-dropdown-conversation")).size(), 2);

    // Without a conversation and with nothing typed the drop-down goes back to its help, and the
    // text set afterwards turns it into the route shape.
    model->ask().clear();
    spin();
    ASSERT_TRUE(drop()->help()->isVisible());
    EXPECT_EQ(Screenshot::shoot(*drop(), QStringLiteral("addline-dropdown-help")).size(), 2);
    line().setText(QStringLiteral("Buy milk tomorrow"));
    spin();
    EXPECT_EQ(Screenshot::shoot(*drop(), QStringLiteral("addline-dropdown-route")).size(), 2);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
