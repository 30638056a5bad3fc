// The tray panel window offscreen: its two faces and the Alt unlock, what closes it, quick
// hide, and the add box's text across all of these.
#include "Model/AppModel.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Shell/TrayPanel.h"
#include "Views/AddLine/LineField.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/ModelParts.h"
#include "Views/Panel/MenuBarPanel.h"
#include "Views/Panel/PrivatePanel.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace QUILLORY_UNITY_ID {

namespace {

class TrayPanelTest : public ModelFixture::Test {
protected:
    // The panel was made from parts of the model and goes first, while the model still exists. The
    // shared QuickHide outlives a test, so it is reset before the fixture takes its own things
    // down.
    void TearDown() override
    {
        panel.reset();
        QuickHide::shared().reset();
        ModelFixture::Test::TearDown();
    }

    // Must come before open(). The modifiers are passed as a function, so a test can change held
    // after the panel is made and the next opening sees it.
    void start(const QStringList &arguments)
    {
        model = make(arguments);
        spin();
        panel = std::make_unique<TrayPanel>(ModelParts::tray(*model), model->tasks(), [this] { ++mainOpened; }, [this] { return held; });
    }

    // Opens the panel and waits until it has the focus.
    bool open()
    {
        panel->open(std::nullopt);
        return until([&] { return panel->isActiveWindow(); });
    }

    // Empty when the button is missing or would not show. isVisibleTo() asks about the button
    // within the panel, whether or not the panel itself is on screen.
    QString openTitle() const
    {
        const auto *button = panel->content()->findChild<QPushButton *>(QStringLiteral("panelOpen"));
        return button && button->isVisibleTo(panel.get()) ? button->text() : QString();
    }

    // Another window takes the focus.
    void focusElsewhere()
    {
        other.show();
        other.activateWindow();
        until([&] { return other.isActiveWindow(); });
        spin();
    }

    std::unique_ptr<AppModel> model;
    std::unique_ptr<TrayPanel> panel;
    Qt::KeyboardModifiers held = Qt::NoModifier;
    int mainOpened = 0;
    QWidget other;
};

TEST_F(TrayPanelTest, IsAFramelessToolWindowOfThePanelsWidth)
{
    start({QStringLiteral("--demo")});
    ASSERT_TRUE(open());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->property(QuickHide::menuBarExtra).toBool());
    EXPECT_EQ(panel->width(), 340);
    EXPECT_EQ(panel->height(), panel->sizeHint().height());
    EXPECT_EQ(openTitle(), QStringLiteral("Open Quillory"));
    EXPECT_FALSE(panel->content()->privatePanel()->isVisible());
}

TEST_F(TrayPanelTest, AltHeldAsItOpensShowsThePrivateFaceCountingDown)
{
    start({QStringLiteral("--demo")});
    held = Qt::AltModifier;
    ASSERT_TRUE(open());
    PrivatePanel *face = panel->content()->privatePanel();
    ASSERT_TRUE(until([&] { return face->isVisible(); }));
    EXPECT_FALSE(panel->content()->mainColumn()->isVisible());
    // The countdown starts at 120 seconds and must read 119 after the one second passed below.
    EXPECT_EQ(face->countdown()->text(), QStringLiteral("locks in 2:00"));
    pass(1);
    EXPECT_EQ(face->countdown()->text(), QStringLiteral("locks in 1:59"));

    // "Lock now" brings the column back at once.
    face->lockButton()->click();
    EXPECT_FALSE(face->isVisible());
    EXPECT_TRUE(panel->content()->mainColumn()->isVisible());
}

// Notes every geometry a widget takes, as its move and resize events show it.
class GeometryLog : public QObject {
public:
    // Returns false so that the widget still handles the event. The cast holds because the filter
    // is installed on a widget, and geometry() already has the new values when these events
    // arrive.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            taken.append(static_cast<QWidget *>(watched)->geometry());
        return false;
    }
    QList<QRect> taken;
};

TEST_F(TrayPanelTest, AtAnItemAtTheFootOfTheScreenItKeepsItsEdgeThereAsItTurnsPrivate)
{
    start({QStringLiteral("--demo")});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Ten rows high at the bottom edge: on a screen with rows 0 to 599 its top is 589, so the
    // panel has no room below it and must sit above.
    const QRect item(screen.right() - 60, screen.bottom() - 10, 20, 10);
    panel->open(item);
    ASSERT_TRUE(until([&] { return panel->isActiveWindow(); }));
    const int shortHeight = panel->height();
    panel->close();

    GeometryLog log;
    // Installed after the first opening, so the log holds what the second one does. The log is
    // destroyed before the panel, and a QObject takes itself off as a filter when it goes.
    panel->installEventFilter(&log);
    held = Qt::AltModifier;
    panel->open(item);
    ASSERT_TRUE(until([&] { return panel->content()->privatePanel()->isVisible(); }));
    spin();
    ASSERT_NE(panel->height(), shortHeight) << "the private face is as high as the main column: nothing is shown";
    // With an empty log the loop below would check nothing. QRect's bottom() is the last row
    // inside, so bottom() + 1 is the first row under the panel: 588 + 1 = 589 on a screen of 600
    // rows.
    ASSERT_FALSE(log.taken.isEmpty());
    // Never for a moment at its old place with its new height: each geometry it takes ends at the item.
    for (const QRect &frame : std::as_const(log.taken))
        EXPECT_EQ(frame.bottom() + 1, item.top()) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(panel->height(), panel->sizeHint().height());
}

TEST_F(TrayPanelTest, ARefusedPasswordLeavesTheMainColumn)
{
    // Started without --demo, so that turning private asks the fixture's auth, which is set to
    // refuse once.
    start({});
    auth.answers = {false};
    held = Qt::AltModifier;
    ASSERT_TRUE(open());
    // Waits until the question has been put, then lets the refusal work through. Checked any
    // earlier, the main column would be showing whatever the answer.
    ASSERT_TRUE(until([&] { return auth.reasons.size() == 1; }));
    spin();
    EXPECT_EQ(auth.reasons, QStringList{QStringLiteral("show private items")});
    EXPECT_FALSE(model->privacy().unlocked());
    EXPECT_TRUE(panel->content()->mainColumn()->isVisible());
    EXPECT_FALSE(panel->content()->privatePanel()->isVisible());
}

TEST_F(TrayPanelTest, EscapeAndLosingTheFocusCloseItButNotUnderItsDialog)
{
    start({QStringLiteral("--demo")});
    ASSERT_TRUE(open());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &escape);
    EXPECT_FALSE(panel->isVisible());

    // Escape in the add box closes it too.
    ASSERT_TRUE(open());
    QApplication::sendEvent(panel->content()->quickAdd()->field(), &escape);
    EXPECT_FALSE(panel->isVisible());

    ASSERT_TRUE(open());
    focusElsewhere();
    EXPECT_FALSE(panel->isVisible());
    // The click on the item that took the focus away does not open it again; a later one does.
    panel->toggle(std::nullopt);
    EXPECT_FALSE(panel->isVisible());
    // After this second the loss of focus counts as past, so the next toggle() opens the panel and
    // the one after it closes it.
    pass(1);
    panel->toggle(std::nullopt);
    EXPECT_TRUE(panel->isVisible());
    panel->toggle(std::nullopt);
    EXPECT_FALSE(panel->isVisible());

    ASSERT_TRUE(open());
    // A child of the panel, so its taking the focus must not count as the panel losing it. Escape
    // sent to the panel has no effect either while the dialog is up.
    QDialog dialog(panel.get());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(until([&] { return dialog.isActiveWindow(); }));
    spin();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->holdsDialog());
    QApplication::sendEvent(panel.get(), &escape);
    EXPECT_TRUE(panel->isVisible());
    dialog.close();
    EXPECT_FALSE(panel->holdsDialog());
}

TEST_F(TrayPanelTest, QuickHidePutsItAwayAndKeepsTheTypedText)
{
    start({QStringLiteral("--demo")});
    QuickHide::shared().install(ModelParts::hide(*model), [this] { ++mainOpened; });
    ASSERT_TRUE(open());
    LineField *field = panel->content()->quickAdd()->field();
    field->setText(QStringLiteral("Buy stamps"));
    panel->close();
    ASSERT_TRUE(open());
    EXPECT_EQ(panel->content()->quickAdd()->field()->text(), QStringLiteral("Buy stamps"));

    QuickHide::shared().hide(false);
    EXPECT_FALSE(panel->isVisible());
    panel->open(std::nullopt);
    // Gives the panel time to be put away: while quick hide is on, open() may show it for a moment
    // but must not leave it up.
    pass(0.5);
    EXPECT_FALSE(panel->isVisible()) << "put away again while hidden";
    EXPECT_EQ(panel->content()->quickAdd()->field()->text(), QStringLiteral("Buy stamps"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
