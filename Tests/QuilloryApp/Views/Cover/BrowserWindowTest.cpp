/*
 * Checks the browser disguise at two levels: reached through quick hide over a demo run, and as a
 * BrowserWindow built on its own. In both, a FakeFactory supplies the engines behind the tabs, so
 * a test can finish a load, report a title or count stops by hand and then look at what the bars,
 * menus and tab strip show. The quick hide tests share the one QuickHide object, so their fixture
 * installs it at the start and resets it at the end. A separate test covers the search for the
 * engine's plugin, and it loads the plugin from disk.
 */
#include "Checks/CoverLook.h"
#include "Model/Keys.h"
#include "Pasteboard.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/Reference.h"
#include "QuilloryApp/Views/Cover/FakeTabs.h"
#include "TestMain.h"
#include "TextError.h"
#include "Views/Cover/AddressBar.h"
#include "Views/Cover/AddressField.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/TabStrip.h"
#include "Views/Cover/WebTab.h"
#include "Views/Hide/CoverView.h"
#include "Views/Hide/Honeycomb.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/ModelParts.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

namespace {

// Compared as a whole with toolbarNames(), so a moved, added or dropped item fails the test. The
// flexible space stands twice, once on each side of the address.
const QStringList toolbarOrder = {
    QStringLiteral("cover.tabs"),    QStringLiteral("cover.nav"),       QStringLiteral("cover.flexibleSpace"),
    QStringLiteral("cover.address"), QStringLiteral("cover.flexibleSpace"), QStringLiteral("cover.honeycomb"),
    QStringLiteral("cover.share"),   QStringLiteral("cover.new"),       QStringLiteral("cover.overview"),
};

// Quick hide outlives each test, while the factory and the model belong to the fixture. A test
// calls start() first, then hide(), and only then has a cover to ask about.
class BrowserCoverTest : public ModelFixture::Test {
protected:
    void TearDown() override
    {
        // The reset comes while the factory and the model still exist, since the cover was built
        // with both. The maker is cleared because it captured this fixture, and a later test that
        // hid would otherwise call into a destroyed object.
        QuickHide::shared().reset();
        QuickHide::shared().setBrowserMaker(nullptr);
        ModelFixture::Test::TearDown();
    }

    // A live demo run whose browser cover draws fake pages.
    void start()
    {
        model = make({QStringLiteral("--demo"), QStringLiteral("--cover"), QStringLiteral("browser"), QStringLiteral("--live")});
        spin();
        // The window draws on the fixture's own factory, which is how a test reaches the engines
        // afterwards through factory.made. The model must exist before any hide, because the maker
        // dereferences it for its keys.
        QuickHide::shared().setBrowserMaker([this](const QString &first) -> QuickHide::BrowserCover * {
            return new BrowserWindow(first, factory, &model->keys());
        });
        QuickHide::shared().install(ModelParts::hide(*model), [] {});
    }

    // Null both when quick hide has no browser cover and when the cover is of another class. Tests
    // assert on it before going on, and post() relies on that, as it dereferences the result
    // unchecked.
    BrowserWindow *cover() const { return dynamic_cast<BrowserWindow *>(QuickHide::shared().browser()); }

    // A key as the window system hands it to the cover's window.
    void post(int key, Qt::KeyboardModifiers modifiers, int times = 1)
    {
        // Each press and release is handled before the next pair is queued, so a repeated key acts
        // on the state the last one left. The event queue takes ownership of the posted events,
        // hence the bare new.
        for (int i = 0; i < times; ++i) {
            QCoreApplication::postEvent(cover()->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, modifiers));
            QCoreApplication::postEvent(cover()->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, modifiers));
            spin();
        }
    }

    // Declared before the model so that it is destroyed after it.
    FakeFactory factory;
    std::unique_ptr<AppModel> model;
};

TEST_F(BrowserCoverTest, TheBrowserCoverTakesTheMainWindowsFrameWithItsBarsInOrder)
{
    start();
    QWidget main;
    // Shown before hide() so that there is a window whose frame the cover can take; the next test
    // leaves this window out and gets the browser's own size instead.
    main.setWindowTitle(QStringLiteral("main"));
    main.setGeometry(120, 90, 1000, 700);
    main.show();
    QuickHide::shared().hide(false);
    BrowserWindow *browser = cover();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(QuickHide::shared().cover(), browser);
    // Frames are compared rather than inner geometry, so any window decoration counts too.
    EXPECT_EQ(browser->frameGeometry(), main.frameGeometry());
    EXPECT_EQ(browser->toolbarNames(), toolbarOrder);
    EXPECT_EQ(browser->toolbar()->objectName(), QStringLiteral("quillory.cover"));
    EXPECT_FALSE(browser->toolbar()->isMovable());
    QAbstractButton *honeycomb = Honeycomb::find(browser);
    ASSERT_NE(honeycomb, nullptr);
    EXPECT_LE(honeycomb->height(), 40);
    auto *strip = browser->findChild<QToolBar *>(QStringLiteral("cover.tabstrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->height(), 34);
    EXPECT_GE(browser->addressBar()->width(), BrowserWindow::addressMin);
    EXPECT_LE(browser->addressBar()->width(), BrowserWindow::addressMax);
    EXPECT_EQ(browser->tabs().tabs().size(), 5);
    EXPECT_EQ(browser->windowTitle(), BrowserTabs::sites().first().title);
    expectMatchesReference(AccessibleTree::dump(*browser), QStringLiteral("browser-cover.a11y.json"));
    // Tab reaches every control, and none of them draws a focus frame.
    expectOperable(*browser);
    EXPECT_EQ(CoverLook::rings(*browser), QStringList());
    // At its narrowest every item stays on the bar.
    browser->resize(browser->minimumWidth(), browser->height());
    // The layout has to settle at the new width before positions are read. A QToolBar hides items
    // that no longer fit behind its extension button, so visibility tells whether an item stayed
    // on the bar.
    spin();
    for (const QString &name : {QStringLiteral("cover.overview"), QStringLiteral("cover.new"), QStringLiteral("cover.share")}) {
        QWidget *item = browser->toolbar()->findChild<QWidget *>(name);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible()) << qPrintable(name);
        EXPECT_LE(item->geometry().right(), browser->toolbar()->width()) << qPrintable(name);
    }
}

TEST_F(BrowserCoverTest, WithoutAWindowToCoverTheBrowserIsCentredAtItsOwnSize)
{
    start();
    QuickHide::shared().hide(false);
    ASSERT_NE(cover(), nullptr);
    EXPECT_EQ(cover()->size(), QSize(1100, 760));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The length is the horizontal and vertical offsets added together, so 2 allows one pixel each
    // way for the rounding of centres in whole pixels.
    EXPECT_LE((cover()->frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(BrowserCoverTest, TheTabKeysOfTheCheckGiveItsCountsAndPlaces)
{
    start();
    QuickHide::shared().hide(false);
    BrowserWindow *browser = cover();
    ASSERT_NE(browser, nullptr);
    // Key focus goes to the active window, and the hasFocus() checks below depend on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    BrowserTabs &tabs = browser->tabs();
    AddressField *field = browser->addressBar()->field();

    // The keys count tabs from one and current() from zero, so 3 gives index 2. The next key steps
    // forward to 3, and the shifted one steps back to 2.
    post(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(tabs.current(), 2);
    post(Qt::Key_Tab, Qt::MetaModifier);
    EXPECT_EQ(tabs.current(), 3);
    post(Qt::Key_Backtab, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs.current(), 2);
    EXPECT_EQ(browser->windowTitle(), tabs.currentTab()->title());

    // focusAddress() is a running count of requests for the address field, so it is read before
    // the key and expected to grow by exactly one.
    const int asked = tabs.focusAddress();
    post(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(tabs.tabs().size(), 6);
    // A new tab opens right after the current one: from index 2 it lands at 3, with the later tabs
    // moved up.
    EXPECT_EQ(tabs.current(), 3);
    EXPECT_EQ(tabs.focusAddress(), asked + 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Start Page"));

    post(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(tabs.tabs().size(), 5);
    // Closing the new tab must leave the first five in their old order, so each title is checked
    // and not only the count.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs.tabs().at(i)->title(), BrowserTabs::sites().at(i).title);
    // Takes the focus out of the address field, so that finding it there after the next key proves
    // the key's work.
    browser->setFocus();
    browser->clearFocus();
    ASSERT_FALSE(field->hasFocus());

    post(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->text().startsWith(QStringLiteral("https://")));
    // The whole address is selected, so typing replaces it.
    EXPECT_EQ(field->selectedText(), field->text());
    field->clearFocus();

    post(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(tabs.current(), 0);

    // Five closes for five tabs. The last one doesn't leave the window empty: a single Start Page
    // tab takes its place, with the field empty and focused, and the window stays up.
    post(Qt::Key_W, Qt::ControlModifier, 5);
    ASSERT_EQ(tabs.tabs().size(), 1);
    EXPECT_EQ(tabs.currentTab()->title(), QStringLiteral("Start Page"));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QString());
}

TEST_F(BrowserCoverTest, TheRevealShutsTheTabsDownBeforeTheCoverCloses)
{
    start();
    QuickHide::shared().hide(false);
    // Kept as a pointer of its own because the engines' callbacks ask it for visibility while the
    // reveal is taking the cover apart.
    QWidget *shown = QuickHide::shared().cover();
    ASSERT_NE(cover(), nullptr);
    int stoppedWhileUp = 0;
    int stopped = 0;
    for (FakeEngine *engine : std::as_const(factory.made)) {
        // Runs inside reveal(). The counters are captured by reference and live to the end of the
        // test, while the cover's pointer is captured by value.
        engine->onStop = [&, shown] {
            ++stopped;
            stoppedWhileUp += shown->isVisible() ? 1 : 0;
        };
    }
    auth.answers = {true};
    run(QuickHide::shared().reveal());
    // Five tabs give five engines. Both counts at five mean each stop came while the cover was
    // still visible; a total of six would show an engine stopped twice, and a lower second count a
    // stop after the cover had gone.
    EXPECT_EQ(stopped, 5);
    EXPECT_EQ(stoppedWhileUp, 5);
    EXPECT_EQ(QuickHide::shared().browser(), nullptr);
}

TEST_F(BrowserCoverTest, WhereTheEngineCannotRunTheBrowserKindShowsTheBlankCover)
{
    // The user id and the environment lookup are passed in, so the rule can be tried for root
    // without running as root. With the variable at 1, uid 0 counts as usable; uid 1000 is usable
    // in both of its rows.
    const struct {
        unsigned uid;
        const char *sandbox;
        bool usable;
    } cases[] = {
        {1000, "", true},
        {1000, "1", true},
        {0, "", false},
        {0, "1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(BrowserEngine::usable(c.uid, [&c](const char *name) {
                      return QByteArray(name) == "QTWEBENGINE_DISABLE_SANDBOX" ? QByteArray(c.sandbox) : QByteArray();
                  }),
                  c.usable);
    }
    start();
    // A maker may decline by returning null. Quick hide must still cover the screen then, and the
    // blank cover has to carry the honeycomb as the browser does.
    QuickHide::shared().setBrowserMaker([](const QString &) { return nullptr; });
    QuickHide::shared().hide(false);
    EXPECT_EQ(QuickHide::shared().browser(), nullptr);
    ASSERT_NE(QuickHide::shared().cover(), nullptr);
    EXPECT_NE(Honeycomb::find(QuickHide::shared().cover()), nullptr);
}

// A Qt message handler is a plain function pointer, so the lambda installed below can't capture
// the test's list and reaches it through this pointer. It is set only while that handler is
// installed.
QStringList *hideMessages = nullptr;

TEST_F(BrowserCoverTest, AnEngineThatCannotBeLoadedLeavesTheBlankCoverSayingSoAndTheLogSaysWhy)
{
    start();
    // The body only throws, so the return type has to be spelled out for the lambda to fit the
    // maker's signature.
    QuickHide::shared().setBrowserMaker([](const QString &) -> QuickHide::BrowserCover * {
        throw TextError(QStringLiteral("no quillory-browser.so in /nowhere"));
    });
    QStringList messages;
    hideMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        hideMessages->append(text);
    });
    QuickHide::shared().hide(false);
    // Put back before the pointer is cleared, since the handler dereferences it unchecked and a
    // message arriving between the two steps would crash.
    qInstallMessageHandler(previous);
    hideMessages = nullptr;
    spin();

    EXPECT_EQ(QuickHide::shared().browser(), nullptr);
    QWidget *shown = QuickHide::shared().cover();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_NE(Honeycomb::find(shown), nullptr);
    const auto *line = shown->findChild<QLabel *>(QStringLiteral("cover.problem"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), CoverView::browserFailed);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(shown->rect().contains(line->geometry()));
    // The offscreen platform has its say about the window too.
    EXPECT_TRUE(messages.contains(QStringLiteral("quick hide: the browser cover cannot be shown: no quillory-browser.so in /nowhere"))) << messages.join(u'\n').toStdString();
}

TEST(BrowserEnginePlugin, TheFirstFolderHoldingThePluginIsTakenAndWhatFailsIsNamed)
{
    const QString root = TestMain::scratch() + QStringLiteral("/browser-plugin");
    // Clears what an earlier run left behind. QFile::copy refuses to overwrite, so a leftover
    // plugin copy would fail the assertion below.
    QDir(root).removeRecursively();
    const QString empty = root + QStringLiteral("/empty");
    // Never created, so the search meets a folder that does not exist as well as one that is
    // empty.
    const QString gone = root + QStringLiteral("/gone");
    const QString broken = root + QStringLiteral("/broken");
    const QString other = root + QStringLiteral("/other");
    QDir().mkpath(empty);
    QDir().mkpath(broken);
    QDir().mkpath(other);
    const QString file = QLatin1Char('/') + QLatin1String(BrowserEngine::pluginFile);
    {
        // The inner scope closes the file, which writes its text to disk before the loader reads
        // it.
        QFile text(broken + file);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a library");
    }
    // A plugin of Qt's own, for another interface.
    ASSERT_TRUE(QFile::copy(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqgif.so"), other + file));
    const QString built = BrowserEngine::pluginFolders().constFirst();

    // Only the start of each message is compared, as the rest of a load failure is the system's
    // own wording. In the second row a good folder follows the broken one and the call must still
    // fail: the first folder holding the file decides, and the search doesn't move on when loading
    // fails.
    const struct {
        const char *name;
        QStringList folders;
        QString starts;
    } failures[] = {
        {"none holds it", {empty, gone}, QStringLiteral("no quillory-browser.so in ") + empty + QStringLiteral(" or ") + gone},
        {"no library, before a good one", {empty, broken, built}, broken + file + QStringLiteral(" cannot be loaded: ")},
        {"a plugin of another kind", {other}, other + file + QStringLiteral(" is not the browser's engine")},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        try {
            BrowserEngine::plugin(c.folders);
            ADD_FAILURE() << "loaded";
        } catch (const TextError &error) {
            EXPECT_TRUE(error.message().startsWith(c.starts)) << error.message().toStdString();
        }
    }
    // The plugin this build made, where the program looks first.
    EXPECT_EQ(&BrowserEngine::plugin({empty, built}), &BrowserEngine::plugin());
}

TEST(BrowserWindowPageTest, TheBarsShowAtOnceAndAPageOnceItsFirstLoadIsOver)
{
    VirtualClock clock{Date{0}};
    ScopedClock scoped{clock};
    FakeFactory factory;
    // Keeps pages unfinished until a test calls finish(), while the next setting gives each engine
    // a widget that can be looked for in the content.
    factory.ready = false;
    factory.views = true;
    BrowserWindow window(QStringLiteral("https://www.google.com/"), factory, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Only direct children count, so widgets nested inside a page's view don't appear in the list.
    const auto shown = [&window] { return window.centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly); };
    // The cast holds because the window's engines all come from the FakeFactory it was given.
    const auto engine = [&window](int at) -> FakeEngine & { return static_cast<FakeEngine &>(window.tabs().tabs().at(at)->engine()); };
    EXPECT_TRUE(window.toolbar()->isVisible());
    EXPECT_TRUE(window.findChild<QToolBar *>(QLatin1String(BrowserWindow::tabStrip))->isVisible());
    EXPECT_TRUE(shown().isEmpty());

    // The second tab is the current one here, so finishing its load is what fills the content.
    engine(1).finish();
    EXPECT_EQ(shown(), QList<QWidget *>{engine(1).widget.get()});
    EXPECT_TRUE(engine(1).widget->isVisible());

    // A tab whose page is still on its way leaves the content empty until it is there.
    window.tabs().select(3);
    EXPECT_TRUE(shown().isEmpty());
    engine(3).finish();
    EXPECT_EQ(shown(), QList<QWidget *>{engine(3).widget.get()});
    window.tabs().select(1);
    // A page that has already loaded comes back at once, with no second finish().
    EXPECT_EQ(shown(), QList<QWidget *>{engine(1).widget.get()});
}

// Builds the window directly, without quick hide, a model or keys, so these tests act on its
// widgets and tabs themselves.
class BrowserWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address has a scheme, www, a path and a query, so the short form in the field can be
        // told apart from the whole one.
        window = std::make_unique<BrowserWindow>(QStringLiteral("https://www.a.org/p?x=1"), factory, nullptr);
        window->resize(1100, 760);
        window->show();
        // Focus checks need an active window. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    BrowserTabs &tabs() const { return window->tabs(); }
    AddressField *field() const { return window->addressBar()->field(); }
    FakeEngine &engine(int at) const { return static_cast<FakeEngine &>(tabs().tabs().at(at)->engine()); }
    // Returns the menu of a toolbar button found by object name. The button is dereferenced
    // unchecked, so the name must be one the bar has.
    QMenu *menu(const char *name) const { return window->toolbar()->findChild<QToolButton *>(QLatin1String(name))->menu(); }

    // Members are destroyed in reverse order, so the window goes first, while its factory and the
    // clock are still there.
    VirtualClock clock{Date{0}};
    ScopedClock scoped{clock};
    FakeFactory factory;
    std::unique_ptr<BrowserWindow> window;
};

TEST_F(BrowserWindowTest, TheFieldShowsTheShortAddressAndTheFirstClickPicksTheWholeOne)
{
    EXPECT_EQ(field()->text(), QStringLiteral("a.org"));
    EXPECT_TRUE(field()->alignment().testFlag(Qt::AlignHCenter));
    QTest::mouseClick(field(), Qt::LeftButton, {}, QPoint(10, field()->height() / 2));
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->text(), QStringLiteral("https://www.a.org/p?x=1"));
    EXPECT_EQ(field()->selectedText(), field()->text());
    EXPECT_TRUE(field()->alignment().testFlag(Qt::AlignLeft));
    // The next click places the caret as usual.
    QTest::mouseClick(field(), Qt::LeftButton, {}, QPoint(10, field()->height() / 2));
    EXPECT_EQ(field()->selectedText(), QString());
}

TEST_F(BrowserWindowTest, EscapeRestoresTheShortAddressAndReturnGoesWhereTheTextSays)
{
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("typed"));
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(field()->hasFocus());
    EXPECT_EQ(field()->text(), QStringLiteral("a.org"));
    // The one load is the page the window opened with, so Escape sent the typed text nowhere.
    EXPECT_EQ(engine(0).loads.size(), 1);

    field()->setFocus();
    field()->selectAll();
    QTest::keyClicks(field(), QStringLiteral("AT&T"));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_FALSE(field()->hasFocus());
    ASSERT_EQ(engine(0).loads.size(), 2);
    // Text that is no address becomes a search. Its ampersand is encoded as %26, as a bare one
    // would end the q parameter after AT.
    EXPECT_EQ(engine(0).loads.last().toEncoded(), QByteArray("https://www.google.com/search?q=AT%26T"));
}

TEST_F(BrowserWindowTest, AnotherTabWhileEditingDropsTheTypedText)
{
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("half typed"));
    tabs().select(1);
    EXPECT_FALSE(field()->hasFocus());
    EXPECT_EQ(field()->text(), QStringLiteral("google.com"));
}

TEST_F(BrowserWindowTest, ABlankTabShowsAnEmptyFieldAndOffersNothingToShare)
{
    tabs().newTab(std::nullopt);
    // The focus moves to the field through the event loop, not within newTab() itself.
    QCoreApplication::processEvents();
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("Search or enter website name"));
    EXPECT_FALSE(window->toolbar()->findChild<QToolButton *>(QStringLiteral("cover.share"))->isEnabled());
    // Asked again while editing, the caret stays where it is.
    QTest::keyClicks(field(), QStringLiteral("abc"));
    field()->setCursorPosition(1);
    tabs().focusField();
    QCoreApplication::processEvents();
    // A request that selected the text or moved the caret would make the next key replace or
    // misplace what the user had typed.
    EXPECT_EQ(field()->cursorPosition(), 1);
    EXPECT_EQ(field()->text(), QStringLiteral("abc"));
}

TEST_F(BrowserWindowTest, ShareCopiesOrMailsTheAddress)
{
    // Stand in for the system's clipboard and opener as long as their scoped holders live, so the
    // test touches neither and can read back what was asked.
    RecordingPasteboard pasteboard;
    ScopedPasteboard scopedPasteboard(pasteboard);
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace(workspace);
    QMenu *share = menu("cover.share");
    ASSERT_EQ(share->actions().size(), 2);
    EXPECT_EQ(share->actions().at(0)->text(), QStringLiteral("Copy Link"));
    EXPECT_EQ(share->actions().at(1)->text(), QStringLiteral("Email Link"));
    share->actions().at(0)->trigger();
    share->actions().at(1)->trigger();
    EXPECT_EQ(pasteboard.texts, QStringList{QStringLiteral("https://www.a.org/p?x=1")});
    // The address is percent-encoded as a whole, so its own ? and = become %3F and %3D and can't
    // be read as parts of the mailto link.
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("url mailto:?body=https%3A%2F%2Fwww.a.org%2Fp%3Fx%3D1")});
}

TEST_F(BrowserWindowTest, BothTabMenusListTheTabsWhenTheyOpen)
{
    tabs().select(2);
    for (const char *name : {"cover.tabs", "cover.overview"}) {
        SCOPED_TRACE(name);
        QMenu *list = menu(name);
        // The menus are filled when they are about to open. Sending the signal by hand does this
        // without a popup, and sending it again after a tab closes must rebuild the list rather
        // than add to it.
        emit list->aboutToShow();
        ASSERT_EQ(list->actions().size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(list->actions().at(i)->text(), tabs().tabs().at(i)->title());
            EXPECT_EQ(list->actions().at(i)->isChecked(), i == 2);
            EXPECT_FALSE(list->actions().at(i)->icon().isNull());
        }
        list->actions().at(4)->trigger();
        EXPECT_EQ(tabs().current(), 4);
        tabs().close(0);
        emit list->aboutToShow();
        EXPECT_EQ(list->actions().size(), 4);
        // Brings the state back for the second menu: four tabs become five again, with index 2
        // current, as the loop's checks expect.
        tabs().newTab(std::nullopt);
        tabs().select(2);
    }
}

TEST_F(BrowserWindowTest, ATitleWithAnAmpersandShowsItInTheMenuAsWritten)
{
    engine(0).report(QStringLiteral("AT&T & Co"), QUrl(QStringLiteral("https://www.att.com/")));
    QMenu *list = menu("cover.tabs");
    emit list->aboutToShow();
    const QString text = list->actions().at(0)->text();
    // A single ampersand in a menu text marks the next letter as a shortcut and isn't drawn.
    // Doubling it shows one, and the check below confirms that no shortcut came of it.
    EXPECT_EQ(text, QStringLiteral("AT&&T && Co"));
    EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty());
}

TEST_F(BrowserWindowTest, TheReloadButtonStopsALoadingPageAndTheProgressLineShowsOnlyWhileLoading)
{
    AddressBar *bar = window->addressBar();
    QToolButton *button = bar->reloadButton();
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("arrow.clockwise"));
    EXPECT_FALSE(bar->progressShown());
    button->click();
    EXPECT_EQ(engine(0).reloads, 1);
    // The fake's fields are changed first and report() then tells the tab, which is when the
    // button and the line are updated.
    engine(0).pageLoading = true;
    engine(0).pageProgress = 0.4;
    engine(0).report(QStringLiteral("A"), QUrl(QStringLiteral("https://www.a.org/p?x=1")));
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("xmark"));
    EXPECT_TRUE(bar->progressShown());
    EXPECT_EQ(bar->progressShare(), 0.4);
    button->click();
    EXPECT_GE(engine(0).stops, 1);
    // Still one from the first click: the same button now stops the page instead of reloading it.
    EXPECT_EQ(engine(0).reloads, 1);
    // Only the progress changes and pageLoading stays true, so a full progress alone is enough to
    // hide the line.
    engine(0).pageProgress = 1;
    engine(0).report(QStringLiteral("A"), QUrl(QStringLiteral("https://www.a.org/p?x=1")));
    EXPECT_FALSE(bar->progressShown());
}

TEST_F(BrowserWindowTest, TheStripSeparatesOnlyQuietNeighboursAndItsCloseButtonDoesNotSelect)
{
    using Rules = QList<bool>;
    // Arguments are the tab count, the current tab and the one under the pointer. The result has
    // one flag per gap, so one fewer than the tabs, and a gap is drawn only if neither neighbour
    // is current or hovered. With three tabs and the first current, the gap beside it is off and
    // the one between the other two is on; hovering the second turns that off as well.
    EXPECT_EQ(TabStrip::separators(1, 0, std::nullopt), Rules{});
    EXPECT_EQ(TabStrip::separators(3, 0, std::nullopt), (Rules{false, true}));
    EXPECT_EQ(TabStrip::separators(3, 0, 1), (Rules{false, false}));
    EXPECT_EQ(TabStrip::separators(3, 0, 2), (Rules{false, false}));
    EXPECT_EQ(TabStrip::separators(5, 2, std::nullopt), (Rules{true, false, false, true}));
    EXPECT_EQ(TabStrip::separators(5, 2, 2), (Rules{true, false, false, true}));

    auto *strip = window->findChild<TabStrip *>();
    ASSERT_NE(strip, nullptr);
    const QRectF third = strip->cellRect(2);
    QTest::mouseMove(strip, third.center().toPoint());
    QTest::mouseClick(strip, Qt::LeftButton, {}, third.center().toPoint());
    EXPECT_EQ(tabs().current(), 2);
    const QRectF fifth = strip->cellRect(4);
    // A point 15 pixels in from the left edge of the fifth cell, which falls on its close button.
    // The click must take that tab away and leave index 2 current.
    const QPoint closeAt(int(fifth.left() + 6 + 9), int(fifth.center().y()));
    QTest::mouseMove(strip, closeAt);
    QTest::mouseClick(strip, Qt::LeftButton, {}, closeAt);
    EXPECT_EQ(tabs().tabs().size(), 4);
    EXPECT_EQ(tabs().current(), 2);
}

TEST_F(BrowserWindowTest, AScreenReaderFindsTheStripsTabsAsPageTabsByTitleAndPressesThem)
{
    auto *strip = window->findChild<TabStrip *>();
    ASSERT_NE(strip, nullptr);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), int(tabs().tabs().size()));
    ASSERT_GT(list->childCount(), 3);
    for (int at = 0; at < list->childCount(); ++at) {
        QAccessibleInterface *tab = list->child(at);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), tabs().tabs().at(at)->title()) << at;
        EXPECT_FALSE(tab->text(QAccessible::Name).isEmpty()) << at;
        EXPECT_EQ(tab->state().selected, at == tabs().current()) << at;
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), at);
        // Both rect() and childAt() work in screen coordinates, so the centre of a tab's own
        // rectangle must lead back to that tab.
        EXPECT_EQ(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab) << at;
    }

    QAccessibleInterface *fourth = list->child(3);
    ASSERT_NE(fourth->actionInterface(), nullptr);
    fourth->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs().current(), 3);
    EXPECT_TRUE(fourth->state().selected);

    // A tab closed takes its place with it: the last one's interface lapses.
    QAccessibleInterface *last = list->child(list->childCount() - 1);
    // The index is worked out before the close, so it names the last tab. The saved interface is
    // then asked only whether it is still valid.
    tabs().close(list->childCount() - 1);
    EXPECT_EQ(list->childCount(), int(tabs().tabs().size()));
    EXPECT_FALSE(last->isValid());
}

TEST_F(BrowserWindowTest, TabReachesTheStripWhoseArrowsChooseTheTabBesideTheCurrentOne)
{
    auto *strip = window->findChild<TabStrip *>();
    ASSERT_NE(strip, nullptr);
    field()->setFocus(Qt::OtherFocusReason);
    // From the field, Tab goes on through the bar's buttons to the strip below them.
    for (int step = 0; step < 10 && !strip->hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The loop above gives up after ten presses, so a strip that Tab can't reach fails here
    // instead of hanging the test.
    ASSERT_TRUE(strip->hasFocus());
    tabs().select(0);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
    QTest::keyClick(strip, Qt::Key_Left);
    EXPECT_EQ(tabs().current(), 0) << "no tab before the first";
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Right);
    EXPECT_EQ(tabs().current(), 2);
    // The strip keeps the keyboard focus itself, and a screen reader is told that the focused
    // child is the current tab.
    EXPECT_EQ(list->focusChild(), list->child(2));
    QTest::keyClick(strip, Qt::Key_Left);
    EXPECT_EQ(tabs().current(), 1);
    // Starting from the last tab shows that the arrows stop at the end and don't wrap round to the
    // first.
    const int last = int(tabs().tabs().size()) - 1;
    tabs().select(last);
    QTest::keyClick(strip, Qt::Key_Right);
    EXPECT_EQ(tabs().current(), last) << "no tab after the last";
}

} // namespace

} // namespace QUILLORY_UNITY_ID
