// The tray panel's widgets on the demo data: where their clicks lead, the conversation coming
// and going, and pictures of the panel card.
#include "Model/Ask/AskBox.h"
#include "Model/DemoState.h"
#include "Model/Navigation.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Main/ModelParts.h"
#include "Views/Panel/MenuBarPanel.h"
#include "Views/Panel/PanelCard.h"
#include "Views/Panel/PanelLine.h"
#include "Views/Panel/PrivatePanel.h"
#include "Views/Parts/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QPushButton>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

// These tests build the real tray panel on the fixture's model, press its widgets and watch what
// changes in the model. A click that leads to the main window ends in the callback given to the
// panel, which only adds to a counter, so no main window is needed. Changes made in the model
// travel the other way and need a turn of the event loop before the widgets are looked at. The
// panel is made after the fixture's own setup and destroyed before its teardown.
class MenuBarPanelTest : public PageFixture::Test {
protected:
    template <class Button>
    Button *button(const QString &name) const
    {
        // Finds a widget by its object name and type together. The result is null when the name is
        // missing or belongs to a widget of another type.
        return panel->findChild<Button *>(name);
    }

    void SetUp() override
    {
        // The base setup runs first because the next line already dereferences the model.
        PageFixture::Test::SetUp();
        // The callback captures this, which is sound as long as the panel goes no later than the
        // fixture.
        panel = std::make_unique<MenuBarPanel>(ModelParts::tray(*model), [this] { ++mainOpened; });
        panel->show();
        spin();
    }

    void TearDown() override
    {
        // The panel was built on parts of the model, so it goes before the fixture takes down its
        // own state.
        panel.reset();
        PageFixture::Test::TearDown();
    }

    std::unique_ptr<MenuBarPanel> panel;
    int mainOpened = 0;
};

TEST_F(MenuBarPanelTest, OpensTheMainWindowOnTheCountsPageWithoutTheSearch)
{
    struct Case {
        const char *button;
        Pane pane;
    };
    // The names are the widgets' object names. Calendar and reminders share the today page, while
    // messages and mail each open their app's page.
    const Case cases[] = {
        {"pulse-cal", {Pane::Kind::today}},
        {"pulse-rem", {Pane::Kind::today}},
        {"pulse-msg", Pane::app(Source::messages)},
        {"pulse-mail", Pane::app(Source::mail)},
        {"panelOpen", {Pane::Kind::home}},
        {"panelSettings", {Pane::Kind::settings}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // No case expects the plans page, so a button that does nothing can't pass. The search
        // text is there for the click to clear.
        model->navigation().setSelection(Pane{Pane::Kind::plans});
        model->navigation().setSearch(QStringLiteral("dentist"));
        const int before = mainOpened;
        // Asking for the common base class finds push buttons and tool buttons alike.
        QAbstractButton *pressed = button<QAbstractButton>(QString::fromLatin1(c.button));
        ASSERT_NE(pressed, nullptr);
        // click() runs the connected handlers before it returns, unless they are queued, so the
        // checks follow without waiting.
        pressed->click();
        EXPECT_EQ(model->navigation().selection(), c.pane);
        EXPECT_EQ(model->navigation().search(), QString());
        // Comparing with the count from before the click shows that the window is asked for
        // exactly once per press.
        EXPECT_EQ(mainOpened, before + 1);
    }
}

TEST_F(MenuBarPanelTest, ALineOpensItsItemAndTheButtonsTellWhatTheyDo)
{
    const QList<PanelLine *> lines = panel->findChildren<PanelLine *>();
    ASSERT_FALSE(lines.isEmpty());
    PanelLine *first = lines.constFirst();
    // The accessible name starts with the title, followed by ", " and more. Only the part before
    // the first ", " is compared, so a first demo line whose title held a comma and a space would
    // fail here: "Lunch, Anna" would be cut to "Lunch".
    EXPECT_EQ(first->accessibleName().section(QStringLiteral(", "), 0, 0), first->line().title);
    first->click();
    // On demo data the opened item's id is recorded in the demo state, which is where the click
    // can be observed. The main window has to stay out of it.
    EXPECT_EQ(model->demoState().demoOpened, QStringList{first->line().item.id});
    EXPECT_EQ(mainOpened, 0);

    EXPECT_EQ(button<QToolButton>(QStringLiteral("panelHide"))->toolTip(),
              QStringLiteral("Quick hide: Ctrl+K. Press it again to come back."));
    EXPECT_EQ(button<QToolButton>(QStringLiteral("panelSettings"))->toolTip(), QStringLiteral("Settings"));
    EXPECT_EQ(button<QToolButton>(QStringLiteral("panelQuit"))->accessibleName(), QStringLiteral("Quit Quillory"));
}

TEST_F(MenuBarPanelTest, TheConversationShowsWhileAskHasATurn)
{
    QWidget *talk = panel->conversation();
    // Visibility is asked relative to the panel, so the answer doesn't depend on whether the panel
    // itself is on screen.
    EXPECT_FALSE(talk->isVisibleTo(panel.get()));
    AskBox::Turn turn;
    turn.id = QUuid::createUuid();
    turn.question = QStringLiteral("What's on today?");
    model->ask().setTurns({turn});
    spin();
    EXPECT_TRUE(talk->isVisibleTo(panel.get()));
    model->ask().clear();
    spin();
    EXPECT_FALSE(talk->isVisibleTo(panel.get()));
}

TEST_F(MenuBarPanelTest, TheFootersSymbolsTakeTheInkOfANewAppearance)
{
    // The palette and the style belong to the whole application and would leak into later tests.
    // The style is kept by name because setStyle deletes the style object it replaces.
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->name();
    // The guard runs on every way out of the test, a failed ASSERT included. The palette goes back
    // last so that it overrides whatever the style change did to it.
    const auto restore = qScopeGuard([&] {
        if (QApplication::style()->name() != style)
            QApplication::setStyle(QStyleFactory::create(style));
        QApplication::setPalette(palette);
        spin();
    });
    const QList<QAbstractButton *> buttons{button<QToolButton>(QStringLiteral("panelHide")), button<QToolButton>(QStringLiteral("panelSettings")),
                                           button<QToolButton>(QStringLiteral("panelQuit")), panel->privatePanel()->lockButton()};
    // The lightness of the symbol's most opaque pixel.
    const auto lightness = [](const QAbstractButton *shown) {
        // The icon is drawn afresh on each call, so the value reflects the icon the button holds
        // at that moment.
        const QImage drawn = shown->icon().pixmap(32).toImage();
        // Starting from full transparency lets any visible pixel win. An empty icon would give the
        // lightness of transparent black, which is 0.
        QColor strongest(Qt::transparent);
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                // Soft edges are partly transparent, so the most opaque pixel is the best witness
                // of the ink. Among equals the first one stays.
                if (const QColor colour = drawn.pixelColor(x, y); colour.alpha() > strongest.alpha())
                    strongest = colour;
            }
        }
        return strongest.lightness();
    };
    Appearance::apply(QStringLiteral("light"));
    spin();
    // Holds one value per button, in the order of the button list, since the loop below pairs them
    // by index.
    QList<int> light;
    for (const QAbstractButton *shown : buttons)
        light << lightness(shown);
    Appearance::apply(QStringLiteral("dark"));
    spin();
    // The margin asks for a clear change: an ink of lightness 40 in light has to come out at 101
    // or more in dark.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        EXPECT_GT(lightness(buttons[i]), light[i] + 60) << buttons[i]->objectName().toStdString();
}

TEST_F(MenuBarPanelTest, BothFacesAsAScreenReaderWalksThem)
{
    // The main face is dumped and checked before the unlock, because the same panel then turns
    // into the private one.
    expectMatchesReference(AccessibleTree::dump(*panel), QStringLiteral("menu-bar-panel.a11y.json"));
    expectOperable(*panel);
    model->privacy().setUnlockedUntil(clock.now().adding(120));
    // The panel changes faces through the event loop, so the test waits for it. Giving up here
    // avoids comparing the main face with the private reference.
    ASSERT_TRUE(until([&] { return panel->showsPrivate(); }));
    spin();
    expectMatchesReference(AccessibleTree::dump(*panel), QStringLiteral("private-panel.a11y.json"));
    expectOperable(*panel);
}

TEST_F(MenuBarPanelTest, DrawsTheCardInLightAndDark)
{
    // This is a card with a panel of its own, apart from the fixture's, and it ignores requests
    // for the main window.
    PanelCard card(ModelParts::tray(*model), [] {});
    card.resize(560, 900);
    card.show();
    spin();
    // The card is given 560 in width, yet the panel inside keeps its fixed column width.
    EXPECT_EQ(card.panel()->width(), MenuBarPanel::columnWidth);
    // Two pictures are expected from one call, one for each appearance.
    EXPECT_EQ(Screenshot::shoot(card, QStringLiteral("panel-card")).size(), 2);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
