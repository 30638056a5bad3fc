/*
 * Drives a set of browser tabs with no web engine and no real waiting. A factory gives each tab a
 * fake engine that records its loads, their times, its stops and its start pages, and a virtual
 * clock steps through the delayed loads of the background tabs. Tests act by calling the tabs
 * directly or by sending key events to a window, then read the tab list, the current index and the
 * engines' records. Each test opens its own tabs on the fixture's factory, window and clock, which
 * outlive them.
 */
#include "Defaults.h"
#include "Fixtures/QtPrinters.h"
#include "Model/Keys.h"
#include "TestLoop.h"
#include "TestMain.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/WebTab.h"
#include "QuilloryApp/Views/Cover/FakeTabs.h"

#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The event's constructor takes the text before the repeat flag, the reverse of the order here,
// where the text is the rarer argument.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers, bool repeat = false, const QString &text = QString())
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text, repeat);
}

class BrowserTabsTest : public ::testing::Test {
protected:
    void SetUp() override { window.resize(200, 100); }

    // Opens on the first preset unless told otherwise, and without app keys when keys is null. The
    // changed callback is set after construction, so the count covers only what happens once the
    // tabs stand.
    std::unique_ptr<BrowserTabs> open(const QString &first = BrowserTabs::sites().first().url, Keys *keys = nullptr)
    {
        auto tabs = std::make_unique<BrowserTabs>(first, factory, keys);
        tabs->setWindow(&window);
        tabs->setChanged([this] { ++changes; });
        return tabs;
    }

    QStringList titles(const BrowserTabs &tabs) const
    {
        QStringList list;
        for (const WebTab *tab : tabs.tabs())
            list.append(tab->title());
        return list;
    }

    // The cast is unchecked; it holds because open() passes the fake factory to every set of tabs.
    FakeEngine &engine(const WebTab *tab) const { return static_cast<FakeEngine &>(tab->engine()); }

    // Starts at 1000, so a recorded load time less 1000 is the number of seconds since the tabs
    // opened. It is declared before the scoped clock that refers to it, and so outlives it.
    VirtualClock clock{Date{1000}};
    ScopedClock scoped{clock};
    FakeFactory factory;
    QWidget window;
    int changes = 0;
};

struct Opening {
    const char *first;
    int current;
    // The first tab's address and title when the first page replaced the first preset.
    const char *firstUrl = nullptr;
    // Left null, as in most cases, the first preset is expected to keep its place.
    const char *firstTitle = nullptr;
};

TEST_F(BrowserTabsTest, TheFirstPageChoosesTheOpeningTabs)
{
    const Opening cases[] = {
        // "www." on the preset's side, a path of its own: the preset's address loads.
        {"https://amazon.com/gp/cart", 2},
        // "www." on the first page's side.
        {"https://www.finance.yahoo.com/quote/X", 3},
        {"https://example.org/a/b", 0, "https://example.org/a/b", "example.org"},
        {"https://www.example.org/", 0, "https://www.example.org/", "www.example.org"},
        {"plain words", 0},
        // No scheme: the whole text is compared.
        {"www.reddit.com", 4},
        {"google.com", 1},
        {"", 0},
    };
    for (const Opening &c : cases) {
        SCOPED_TRACE(c.first);
        factory.made.clear();
        const auto tabs = open(QString::fromUtf8(c.first));
        // Must stop the test on a mismatch, because the loop below reads positions 0 to 4.
        ASSERT_EQ(tabs->tabs().size(), 5);
        EXPECT_EQ(tabs->current(), c.current);
        for (int i = 0; i < 5; ++i) {
            const WebTab *tab = tabs->tabs().at(i);
            const BrowserTabs::Site preset = BrowserTabs::sites().at(i);
            const bool replaced = i == 0 && c.firstUrl;
            EXPECT_EQ(tab->title(), replaced ? QString::fromUtf8(c.firstTitle) : preset.title);
            EXPECT_EQ(tab->url(), QUrl(replaced ? QString::fromUtf8(c.firstUrl) : preset.url));
            // Right after opening, only the tab in front has started; the others are still waiting
            // for their turn.
            EXPECT_EQ(tab->started(), i == c.current);
        }
        const WebTab *front = tabs->currentTab();
        // One load, of the tab's own address. For the cart page that is the preset's address at
        // index 2, so the path given at opening is dropped.
        EXPECT_EQ(engine(front).loads, QList<QUrl>{*front->url()});
    }
}

TEST_F(BrowserTabsTest, TheOtherTabsLoadOneByOneFromOneAndAHalfSecondsOn)
{
    const auto tabs = open();
    TestLoop::spin();
    // Four seconds run past the last expected load, at 3.
    TestLoop::pass(clock, 4);
    QList<double> times;
    // A tab that never loaded gives -1 - 1000 = -1001, which fails the comparison below instead of
    // reading past the end of an empty list.
    for (const WebTab *tab : tabs->tabs())
        times.append(engine(tab).loadTimes.value(0, -1) - 1000);
    // Halves are exact in binary, so comparing the doubles for equality is sound.
    EXPECT_EQ(times, (QList<double>{0, 1.5, 2, 2.5, 3}));
}

TEST_F(BrowserTabsTest, ATabSelectedBeforeItsTurnLoadsThenAndIsSkippedLater)
{
    const auto tabs = open();
    TestLoop::spin();
    TestLoop::pass(clock, 1);
    // Selected at 1 second, tab 2 loads at once. Tab 1 keeps its turn at 1.5, and tab 2 uses up no
    // later turn, so tabs 3 and 4 move forward from 2.5 and 3 to 2 and 2.5.
    tabs->select(2);
    TestLoop::pass(clock, 3);
    QList<double> times;
    for (const WebTab *tab : tabs->tabs())
        times.append(engine(tab).loadTimes.value(0, -1) - 1000);
    EXPECT_EQ(times, (QList<double>{0, 1.5, 1, 2, 2.5}));
    // Guards against a second load when the turn of the selected tab would have come.
    for (const WebTab *tab : tabs->tabs())
        EXPECT_EQ(engine(tab).loadTimes.size(), 1);
}

// The state before the key, the key, and the state after it. The used flag is what key() should
// return: false means the press is left for others, and the tabs must then be unchanged.
struct KeyCase {
    const char *name;
    int tabs;
    int current;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool used;
    int tabsAfter;
    int currentAfter;
};

TEST_F(BrowserTabsTest, TheBrowserKeysActOnTheTabs)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers meta = Qt::MetaModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Closing the current tab keeps its index, so the tab to its right takes over: 2 of 5 stays 2.
    // Only the last tab falls back, from 4 to 3. A digit past the end picks the last tab, so
    // Ctrl+7 with three tabs gives 2. With Shift held, Qt reports Tab as Backtab and the brackets
    // as braces.
    const KeyCase cases[] = {
        {"Ctrl+W on the only tab", 1, 0, Qt::Key_W, ctrl, true, 1, 0},
        {"Ctrl+W on the last, current tab", 5, 4, Qt::Key_W, ctrl, true, 4, 3},
        {"Ctrl+W on a middle tab", 5, 2, Qt::Key_W, ctrl, true, 4, 2},
        {"Ctrl+W on the first tab", 5, 0, Qt::Key_W, ctrl, true, 4, 0},
        {"Ctrl+7 with three tabs", 3, 0, Qt::Key_7, ctrl, true, 3, 2},
        {"Ctrl+2", 5, 0, Qt::Key_2, ctrl, true, 5, 1},
        {"Ctrl+9", 5, 1, Qt::Key_9, ctrl, true, 5, 4},
        {"Ctrl+T", 5, 1, Qt::Key_T, ctrl, true, 6, 2},
        {"Meta+Tab on the last tab wraps", 5, 4, Qt::Key_Tab, meta, true, 5, 0},
        {"Meta+Shift+Tab on the first tab wraps", 5, 0, Qt::Key_Backtab, meta | shift, true, 5, 4},
        {"Ctrl+Shift+] is the next tab", 5, 1, Qt::Key_BraceRight, ctrl | shift, true, 5, 2},
        {"Ctrl+Shift+[ is the tab before", 5, 0, Qt::Key_BraceLeft, ctrl | shift, true, 5, 4},
        {"Ctrl+Alt+T passes", 5, 0, Qt::Key_T, ctrl | Qt::AltModifier, false, 5, 0},
        {"T alone passes", 5, 0, Qt::Key_T, Qt::NoModifier, false, 5, 0},
        {"Ctrl+K passes", 5, 0, Qt::Key_K, ctrl, false, 5, 0},
        {"Ctrl+Shift+T passes", 5, 0, Qt::Key_T, ctrl | shift, false, 5, 0},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto tabs = open();
        // Closes from the end until the wanted number is left. That number must be at least 1,
        // since closing the only tab puts a new one in its place and the loop would never end.
        while (tabs->tabs().size() > c.tabs)
            tabs->close(int(tabs->tabs().size()) - 1);
        // Comes after the closing, which can move the current index.
        tabs->select(c.current);
        ASSERT_EQ(tabs->current(), c.current);
        const QKeyEvent event = press(c.key, c.modifiers);
        EXPECT_EQ(tabs->key(event), c.used);
        EXPECT_EQ(tabs->tabs().size(), c.tabsAfter);
        EXPECT_EQ(tabs->current(), c.currentAfter);
    }
}

TEST_F(BrowserTabsTest, CapsLockStillOpensATabAndAHeldKeyOpensOne)
{
    const auto tabs = open();
    // Caps Lock gives a capital letter and no modifier of its own.
    EXPECT_TRUE(tabs->key(press(Qt::Key_T, Qt::ControlModifier, false, QStringLiteral("T"))));
    // An auto-repeated press is turned down, so holding the key adds one tab to the five and not
    // one for each repeat.
    EXPECT_FALSE(tabs->key(press(Qt::Key_T, Qt::ControlModifier, true)));
    EXPECT_FALSE(tabs->key(press(Qt::Key_T, Qt::ControlModifier, true)));
    EXPECT_EQ(tabs->tabs().size(), 6);
}

TEST_F(BrowserTabsTest, TheQuickHideKeyIsLeftToQuickHideEvenWhenItIsABrowserKey)
{
    // A settings file under the tests' scratch directory holds the key set here.
    Defaults defaults(TestMain::scratch() + QStringLiteral("/cover-keys.plist"));
    Keys keys(false, defaults);
    keys.set(KeyAction::quickHide, KeyCombo{17, QStringLiteral("T"), KeyMods::command});
    const auto tabs = open(BrowserTabs::sites().first().url, &keys);
    // Ctrl+T would open a tab, but it now belongs to quick hide, so it is neither used nor acted
    // on. Ctrl+W below still works: only the assigned combination is given up.
    EXPECT_FALSE(tabs->key(press(Qt::Key_T, Qt::ControlModifier)));
    EXPECT_EQ(tabs->tabs().size(), 5);
    EXPECT_TRUE(tabs->key(press(Qt::Key_W, Qt::ControlModifier)));
}

TEST_F(BrowserTabsTest, ClosingTheOnlyTabLeavesAStartPageAndAsksForTheAddressField)
{
    const auto tabs = open();
    int focused = 0;
    tabs->setFocus([&focused] { ++focused; });
    while (tabs->tabs().size() > 1)
        tabs->close(0);
    // Kept only to compare addresses afterwards; the tab it points to may be gone once it is
    // closed, so it must not be read then.
    const WebTab *last = tabs->currentTab();
    // A running count of requests, so the test compares it with its earlier value.
    const int before = tabs->focusAddress();
    tabs->close(0);
    ASSERT_EQ(tabs->tabs().size(), 1);
    const WebTab *blank = tabs->currentTab();
    EXPECT_NE(blank, last);
    EXPECT_EQ(blank->title(), QStringLiteral("Start Page"));
    EXPECT_EQ(blank->url(), std::nullopt);
    EXPECT_EQ(engine(blank).startPages, 1);
    EXPECT_EQ(tabs->focusAddress(), before + 1);
    // The request is counted at once, but the callback waits for the event loop: 0 calls before
    // the spin and 1 after it.
    EXPECT_EQ(focused, 0);
    TestLoop::spin();
    EXPECT_EQ(focused, 1);
}

TEST_F(BrowserTabsTest, ANewTabStandsAfterTheCurrentOne)
{
    const auto tabs = open();
    tabs->select(1);
    tabs->newTab(QUrl(QStringLiteral("https://b.test/x")));
    ASSERT_EQ(tabs->tabs().size(), 6);
    EXPECT_EQ(tabs->current(), 2);
    EXPECT_EQ(tabs->currentTab()->title(), QStringLiteral("b.test"));
    EXPECT_EQ(engine(tabs->currentTab()).loads, QList<QUrl>{QUrl(QStringLiteral("https://b.test/x"))});
    // A tab opened with an address does not ask for the address field, unlike the start page.
    EXPECT_EQ(tabs->focusAddress(), 0);
}

TEST_F(BrowserTabsTest, OnlyARealChangeOfTheCurrentTabOrItsPageRunsChanged)
{
    const auto tabs = open();
    // The first call picks the tab already in front, and the other two lie outside 0 to 4. All
    // three must be ignored without a callback.
    tabs->select(0);
    tabs->select(7);
    tabs->select(-1);
    EXPECT_EQ(changes, 0);
    // News from a tab in the background runs no callback. The same report from the current tab
    // does, and so does moving to another tab, which gives 1 and then 2.
    engine(tabs->tabs().at(3)).report(QStringLiteral("Elsewhere"), QUrl(QStringLiteral("https://x.test/")));
    EXPECT_EQ(changes, 0);
    engine(tabs->currentTab()).report(QStringLiteral("Here"), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/A")));
    EXPECT_EQ(changes, 1);
    tabs->select(3);
    EXPECT_EQ(changes, 2);
}

TEST_F(BrowserTabsTest, AfterShuttingDownNoKeyIsAnsweredAndNothingLoads)
{
    const auto tabs = open();
    TestLoop::spin();
    // Without an index this shuts down the whole set, yet the five tabs stay in the list and can
    // still be read.
    tabs->close();
    TestLoop::pass(clock, 4);
    // Starts at 1 because the first tab loaded on opening, before the shutdown.
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(tabs->tabs().at(i)->started());
    // Engines that never loaded a page are stopped too, each exactly once.
    for (const WebTab *tab : tabs->tabs())
        EXPECT_EQ(engine(tab).stops, 1);
    // A key posted to the window reaches no browser.
    window.show();
    QKeyEvent event = press(Qt::Key_T, Qt::ControlModifier);
    // The event goes to the native window, not the widget. windowHandle() is null until that
    // window exists, so show() has to come first.
    QCoreApplication::sendEvent(window.windowHandle(), &event);
    EXPECT_EQ(tabs->tabs().size(), 5);
}

TEST_F(BrowserTabsTest, KeysOfTheCoverWindowAloneAreTheBrowsers)
{
    const auto tabs = open();
    window.show();
    QWidget other;
    other.show();
    QKeyEvent elsewhere = press(Qt::Key_T, Qt::ControlModifier);
    // The same key at another window of the app must leave the tabs alone; sent to the window
    // given to setWindow, it opens the sixth.
    QCoreApplication::sendEvent(other.windowHandle(), &elsewhere);
    EXPECT_EQ(tabs->tabs().size(), 5);
    QKeyEvent here = press(Qt::Key_T, Qt::ControlModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &here);
    EXPECT_EQ(tabs->tabs().size(), 6);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
