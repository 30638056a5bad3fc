// The Connections page in a window, offscreen, on a real model over a fixture home: connecting
// Messages while its store cannot be read, the file manager on a private bus, and the card that
// goes once the store can be read; how far the page scrolls, its status lines cut to their
// width, and the tiles of apps a first run does not have.
#include "QuilloryApp/Support/BareDesktop.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Connectors/DiskAccess.h"
#include "FakeFileManager.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MessagesStore.h"
#include "Model/AppModel.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "PrivateBus.h"
#include "QuilloryApp/Support/Driver.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Connections/ConnectionsView.h"
#include "Views/Connections/LaunchTile.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/ElidedLabel.h"
#include "Views/Parts/SourceMenu.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace QUILLORY_UNITY_ID {

namespace {

// The text must match a label whole and exactly. isVisibleTo asks whether the label would show if
// root were shown, so a label inside a hidden parent is passed over, while one merely scrolled out
// of sight still counts.
bool showsLabel(const QWidget &root, const QString &text)
{
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(&root))
            return true;
    }
    return false;
}

using ConnectionsViewTest = ModelFixture::Test;
using ShownConnections = PageFixture::Test;

// The fixed size settles the card widths, on which the cutting of status lines and the scroll
// range depend. A failed ASSERT leaves only this helper, and the calling test goes on.
void showAt1400By900(QWidget &page)
{
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TestLoop::spin();
}

// Compares the full text(), not what is drawn, so a line already cut to its width is still found
// by its whole wording. Gives the first match, which the page keeps owning, or nullptr.
ElidedLabel *shownLine(const QWidget &root, const QString &text)
{
    for (ElidedLabel *line : root.findChildren<ElidedLabel *>()) {
        if (line->text() == text && line->isVisibleTo(&root))
            return line;
    }
    return nullptr;
}

// The tooltip a pointer resting on the middle of the widget brings up, from it or what holds it.
QString tooltipOver(QWidget &widget)
{
    // A tip goes a moment after it is told to.
    QToolTip::hideText();
    // Without this wait a tip left from an earlier call could be read as this widget's own.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint middle = widget.rect().center();
    // sendEvent delivers before it returns, so the tip can be read on the next line. QApplication
    // offers a help event that the widget ignores to its parents in turn, which is how a card's
    // tip can answer for a line inside it.
    QHelpEvent help(QEvent::ToolTip, middle, widget.mapToGlobal(middle));
    QApplication::sendEvent(&widget, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

// The strongest alpha drawn in the area, the widget drawn alone over nothing.
int strongestAlpha(QWidget &widget, const QRect &area)
{
    // Starts fully transparent, so any alpha found later was painted by the widget.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground; with that flag an opaque background
    // could fill the image and hide how faintly the icon is drawn.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int strongest = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=: an area 44
    // high from 0 covers rows 0 to 43. The area must lie within the widget, as pixel() needs valid
    // coordinates.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    }
    return strongest;
}

// A status line cut to its width: drawn as a start of the text and an ellipsis, the whole text
// in its tooltip.
void expectCutWithTheWholeAsTooltip(const QWidget &page, const QString &whole)
{
    ElidedLabel *line = shownLine(page, whole);
    ASSERT_NE(line, nullptr) << whole.toStdString();
    const QString drawn = line->shownText();
    EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
    // The ellipsis is one character, so chopping one leaves just the kept start: "Every docu…"
    // becomes "Every docu", which must begin the whole text.
    EXPECT_TRUE(whole.startsWith(drawn.chopped(1))) << drawn.toStdString();
    // Measured in shownFont(), the font the line is drawn with, because the line may have shrunk
    // from its font().
    EXPECT_LE(QFontMetrics(line->shownFont()).horizontalAdvance(drawn), line->contentsRect().width());
    EXPECT_LT(line->shownFont().pixelSize(), line->font().pixelSize()) << "it shrinks before it is cut";
    EXPECT_EQ(tooltipOver(*line), whole);
}

} // namespace

// Follows one source through three states: off, waiting for a store it may not read, and
// connected. The lambda below holds readable by reference, so setting that flag later changes the
// answer for chat.db while other paths stay readable throughout.
TEST_F(ConnectionsViewTest, MessagesWaitsForItsStoreThenConnectsWhenItCanBeRead)
{
    Fixtures::HomeTree home;
    Fixtures::MessagesStore chats;
    const qint64 chat = chats.chat(QStringLiteral("+15551234567"));
    chats.message(chat, {.text = QStringLiteral("Hello"), .date = clock.now().adding(-60)});
    bool readable = false;
    const DiskAccess::ScopedReadCheck refused([&](const QString &path) { return readable || !path.endsWith(QLatin1String("chat.db")); });

    // The file manager and the workspace each get their own connection to a private bus, so their
    // calls meet there and not on the session bus of whoever runs the test. These locals come
    // before the model and so are destroyed after it.
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    QDBusConnection fileManagerBus = bus.connect(QStringLiteral("filemanager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.serve(fileManagerBus));
    const QDBusConnection session = bus.connect(QStringLiteral("workspace"));
    // The function handed in accepts every URL and opens nothing.
    LinuxWorkspace workspace(session, [](const QUrl &) { return true; });
    ScopedWorkspace scopedWorkspace(workspace);

    const auto model = make();
    spin();
    ConnectionsView view(ModelParts::connections(*model), model->changes());
    view.resize(1000, 760);
    view.show();
    spin();
    const Driver driver(&view);
    auto *toggle = driver.find<QAbstractButton>(QStringLiteral("Messages"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(driver.find(QStringLiteral("openSettings")));

    ASSERT_TRUE(driver.click(QStringLiteral("Messages")));
    // Waiting and enabled are separate sets in the model. The switch is on for a waiting source
    // too, so its state alone does not show that the source is connected.
    ASSERT_TRUE(until([&] { return model->sources().waitingForDisk().contains(Source::messages); }));
    spin();
    EXPECT_TRUE(toggle->isChecked()) << "a source that waits shows its switch on";
    EXPECT_TRUE(showsLabel(view, QStringLiteral("1 switch in Settings")));
    EXPECT_TRUE(showsLabel(view, QStringLiteral("Waiting for the switch in Settings")));
    EXPECT_FALSE(model->sources().enabled().contains(Source::messages));

    // Switching on showed the store already; the button shows it again.
    const QStringList store{QString::fromUtf8(QUrl::fromLocalFile(chats.path()).toEncoded())};
    ASSERT_TRUE(until([&] { return !fileManager.shown.isEmpty(); }));
    // One call carrying one URL, in its percent-encoded form; a second call would make the outer
    // list longer and fail.
    EXPECT_EQ(fileManager.shown, QList<QStringList>{store});
    // Emptied so that the wait after the click can end only on a new call, not on the one already
    // seen.
    fileManager.shown.clear();
    ASSERT_TRUE(driver.click(QStringLiteral("openSettings")));
    ASSERT_TRUE(until([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QList<QStringList>{store});

    // Changing the flag notifies nobody; the becameActive signal that follows is what gives the
    // model its occasion to try again.
    readable = true;
    emit events.becameActive();
    // Enabled alone is not enough: waiting until nothing is busy as well keeps the count below
    // from being read halfway through an import. It is 1 for the single message written above.
    ASSERT_TRUE(until([&] { return model->sources().enabled().contains(Source::messages) && model->sources().busy().isEmpty(); }));
    spin();
    EXPECT_TRUE(model->sources().waitingForDisk().isEmpty());
    EXPECT_FALSE(driver.find(QStringLiteral("openSettings"))) << "the card goes once nothing waits";
    EXPECT_EQ(model->index().count(Source::messages), 1);
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(ConnectionsViewTest, AClickOnTheSwitchShowsTheModelAndAnUpdateKeepsTheScroll)
{
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace(workspace);
    const auto model = make({QStringLiteral("--demo")});
    spin();
    ConnectionsView view(ModelParts::connections(*model), model->changes());
    view.resize(900, 500);
    view.show();
    spin();
    auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("connectionsScroll"));
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(400);
    // setValue clamps to the bar's range, so the position is read back instead of being taken as
    // 400. It must be above 0, or a page that jumped to the top on an update would pass the last
    // check.
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // The switch turns only when the model does.
    const Driver driver(&view);
    auto *toggle = driver.find<QAbstractButton>(QStringLiteral("Notes"));
    ASSERT_TRUE(toggle);
    // Taken from the model, so the test holds whether Notes starts on or off.
    const bool before = model->sources().enabled().contains(Source::notes);
    EXPECT_EQ(toggle->isChecked(), before);
    ASSERT_TRUE(UiDriver::click(toggle));
    // An ordinary checkable button would have turned within the click. This one still shows the
    // old state until the model has changed and the view has caught up.
    EXPECT_EQ(toggle->isChecked(), before);
    ASSERT_TRUE(until([&] { return model->sources().enabled().contains(Source::notes) != before; }));
    spin();
    EXPECT_EQ(toggle->isChecked(), !before);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
}

TEST_F(ShownConnections, ThePageScrollsToItsFooterAndNoFurther)
{
    ConnectionsView view(ModelParts::connections(*model), model->changes());
    showAt1400By900(view);
    const auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("connectionsScroll"));
    ASSERT_TRUE(scroll);
    const QWidget *home = view.findChild<QWidget *>(QStringLiteral("goHome"));
    ASSERT_TRUE(home);
    const QWidget *footer = home->parentWidget();
    // The point at y = height() lies just under the footer's last row. Mapping it to the scrolled
    // content, not the viewport, gives a value that does not depend on the scroll position.
    const int footerBottom = footer->mapTo(scroll->widget(), QPoint(0, footer->height())).y();
    ASSERT_GT(footerBottom, scroll->viewport()->height()) << "the demo's page is taller than the window";
    EXPECT_EQ(scroll->widget()->height() - footerBottom, 28) << "below the footer only the page's bottom inset";
    // The furthest scroll is the content's height less the viewport's: content of 1300 in a
    // viewport of 900 could scroll by 400, and a larger maximum would show empty space.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), scroll->widget()->height() - scroll->viewport()->height());
}

TEST_F(ShownConnections, AStatusLineTooLongForItsCardIsCutWithAnEllipsisAndToldWholeInItsTooltip)
{
    // Word off shows its blurb.
    QSet<Source> enabled = model->sources().enabled();
    enabled.remove(Source::word);
    // Set before the view is built, so the view's first layout already has Word off.
    ModelSeam::setEnabled(*model, enabled);
    ConnectionsView view(ModelParts::connections(*model), model->changes());
    showAt1400By900(view);
    for (const QString &whole : {QStringLiteral("Every document on this Mac"), QStringLiteral("Yahoo Mail, Calendar and Contacts")})
        expectCutWithTheWholeAsTooltip(view, whole);

    // A line that fits is drawn whole and leaves the tooltip to its card.
    ElidedLabel *fits = shownLine(view, QStringLiteral("8 conversations"));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->shownText(), fits->text());
    // The text here belongs to the card: a line that fits must let the help event pass, or the
    // card's tip would never show over it.
    EXPECT_EQ(tooltipOver(*fits), QStringLiteral("Needs Full Disk Access, one switch in System Settings"));
}

TEST_F(ShownConnections, TilesOfAppsAFirstRunLacksAreDimmedDisabledAndSaySo)
{
    // Stands before make(), so that the model is built on the bare desktop. The test uses this
    // model of its own and not the fixture's.
    const BareDesktop desktop;
    const auto firstRun = make();
    spin();
    ConnectionsView view(ModelParts::connections(*firstRun), firstRun->changes());
    showAt1400By900(view);
    const struct {
        const char *bundleID;
        const char *help;
    } cases[] = {
        {"com.apple.stocks", "Stocks is not on this Mac"},   {"com.apple.news", "News is not on this Mac"},
        {"com.apple.journal", "Journal is not on this Mac"}, {"com.apple.Home", "Home is not on this Mac"},
        {"com.apple.weather", "Weather is not on this Mac"}, {"com.apple.clock", "Clock is not on this Mac"},
    };
    const ConnectionsPage page(ModelParts::connections(*firstRun));
    for (const auto &c : cases) {
        // Object names are matched with case, so "com.apple.Home" needs its capital.
        auto *tile = view.findChild<LaunchTile *>(QStringLiteral("tile:") + QLatin1String(c.bundleID));
        ASSERT_NE(tile, nullptr) << c.bundleID;
        EXPECT_FALSE(tile->isEnabled()) << c.bundleID;
        EXPECT_EQ(tile->toolTip(), QLatin1String(c.help));
        // Qt gives a disabled widget no mouse clicks, so the spy must stay at zero.
        QSignalSpy clicked(tile, &QAbstractButton::clicked);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        EXPECT_EQ(clicked.count(), 0) << c.bundleID;

        // Dimmed: the same tile with its app there draws its icon far stronger.
        LaunchTile there(page);
        ConnectionsPage::LaunchTile installed = tile->tile();
        // Only this flag differs from the tile on the page, and the size is copied too, so a
        // difference in strength can come from nothing else.
        installed.installed = true;
        there.show(installed);
        there.resize(tile->size());
        // Only the top 44 rows are compared, which keeps whatever is drawn lower down out of the
        // measure.
        const QRect icon(0, 0, tile->width(), 44);
        // A ratio, not a fixed alpha: if the installed tile reaches 255, the missing one must stay
        // under 102.
        EXPECT_LT(strongestAlpha(*tile, icon), 0.4 * strongestAlpha(there, icon)) << c.bundleID;
    }
}

} // namespace QUILLORY_UNITY_ID
