/*
 * Pins down how typed text becomes an address, what the address field shows, and how tabs react to
 * their engine. The address tests run tables of input and outcome straight through the
 * conversions. The others build tabs on a fake engine, drive them by their own calls or by reports
 * sent as if from the page, and then read the tab's state beside what the engine and factory
 * recorded.
 */
#include "Fixtures/QtPrinters.h"
#include "Model/TypedAddress.h"
#include "QuilloryApp/Views/Cover/FakeTabs.h"
#include "TestLoop.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/WebTab.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Compares in fully encoded form, so that an escape such as %26 stays visible in the result
// instead of being turned back into the character it stands for. Text that leads nowhere stays
// std::nullopt, apart from any address.
std::optional<QString> typed(const char *text)
{
    const std::optional<QUrl> url = TypedAddress::destination(QString::fromUtf8(text));
    if (!url)
        return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}

TEST(WebTabAddress, TypedTextBecomesAnAddressOrASearch)
{
    const struct {
        const char *text;
        std::optional<QString> address;
    } cases[] = {
        {"a b", QStringLiteral("https://www.google.com/search?q=a+b")},
        {"localhost:8080", QStringLiteral("https://www.google.com/search?q=localhost%3A8080")},
        {"example.com", QStringLiteral("https://example.com")},
        {"  example.com/p?q=1\t", QStringLiteral("https://example.com/p?q=1")},
        {"ftp://x.y/z", QStringLiteral("ftp://x.y/z")},
        // The space decides, dot or not.
        {"see example.com", QStringLiteral("https://www.google.com/search?q=see+example.com")},
        // Form-encoded, so nothing typed is taken for part of the address.
        {"AT&T", QStringLiteral("https://www.google.com/search?q=AT%26T")},
        {"c++ x", QStringLiteral("https://www.google.com/search?q=c%2B%2B+x")},
        {"a#b", QStringLiteral("https://www.google.com/search?q=a%23b")},
        {"käse", QStringLiteral("https://www.google.com/search?q=k%C3%A4se")},
        {"", std::nullopt},
        {"   \t ", std::nullopt},
        {"http://exa mple.com", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(typed(c.text), c.address);
    }
}

TEST(WebTabAddress, TheFieldShowsTheHostOfWebPagesOnly)
{
    const struct {
        const char *url;
        const char *shown;
    } cases[] = {
        {"https://www.a.org/p", "a.org"},
        {"http://b.test:8080/x?y", "b.test"},
        {"https://wwwx.org/", "wwwx.org"},
        {"file:///etc/hostname", ""},
        {"about:blank", ""},
        {"mailto:a@b", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WebTab::shortAddress(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(WebTab::shortAddress(std::nullopt), QString());
}

class WebTabTest : public ::testing::Test {
protected:
    // The cast is unchecked: it holds only while the tab's engine really is a FakeEngine, so tabs
    // here must be built with the fixture's factory.
    FakeEngine &engine(const WebTab &tab) { return static_cast<FakeEngine &>(tab.engine()); }

    FakeFactory factory;
};

TEST_F(WebTabTest, GoLoadsWhatTheTextLeadsToAndBlanksDoNothing)
{
    // Without a start address the tab is not started, and blank text must leave it so; the first
    // text with a destination both starts it and reaches the engine.
    WebTab tab(std::nullopt, WebTab::startPageTitle, factory, nullptr);
    tab.go(QStringLiteral("   "));
    EXPECT_FALSE(tab.started());
    EXPECT_TRUE(engine(tab).loads.isEmpty());
    tab.go(QStringLiteral("example.com"));
    EXPECT_TRUE(tab.started());
    EXPECT_EQ(engine(tab).loads, QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
    // The encoding survives into the request.
    tab.go(QStringLiteral("AT&T"));
    EXPECT_EQ(engine(tab).loads.last().toEncoded(), QByteArray("https://www.google.com/search?q=AT%26T"));
}

TEST_F(WebTabTest, AStartAddressThatIsNoAddressShowsTheStartPage)
{
    // The text has spaces and so gives no URL. Loading then asks the engine for the start page
    // once, and no load is sent with a broken address.
    WebTab tab(QStringLiteral("not an address"), QStringLiteral("x"), factory, nullptr);
    EXPECT_EQ(tab.url(), std::nullopt);
    tab.load();
    EXPECT_EQ(engine(tab).startPages, 1);
    EXPECT_TRUE(engine(tab).loads.isEmpty());
}

TEST_F(WebTabTest, SyncKeepsTheTitleAndAddressThroughBlankMoments)
{
    WebTab tab(QStringLiteral("https://a.test/"), QStringLiteral("A"), factory, nullptr);
    int changes = 0;
    QObject::connect(&tab, &WebTab::changed, [&changes] { ++changes; });
    // An empty title and a blank address are both passed over, so nothing differs and no change is
    // signalled.
    engine(tab).report(QString(), QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(tab.title(), QStringLiteral("A"));
    EXPECT_EQ(tab.url(), QUrl(QStringLiteral("https://a.test/")));
    EXPECT_EQ(changes, 0);
    // The engine's inline address of the start page counts as blank too.
    engine(tab).report(QStringLiteral("Start Page"), QUrl(QStringLiteral("data:text/html;charset=UTF-8,%3C!doctype")));
    EXPECT_EQ(tab.url(), QUrl(QStringLiteral("https://a.test/")));
    EXPECT_EQ(tab.title(), QStringLiteral("Start Page"));
    // These are set on the engine without a signal; the report after them is what tells the tab to
    // look.
    engine(tab).pageLoading = true;
    engine(tab).pageProgress = 0.5;
    engine(tab).pageBack = true;
    engine(tab).report(QStringLiteral("B"), QUrl(QStringLiteral("https://www.b.test/p")));
    EXPECT_EQ(tab.title(), QStringLiteral("B"));
    EXPECT_EQ(tab.url(), QUrl(QStringLiteral("https://www.b.test/p")));
    EXPECT_EQ(tab.shown(), QStringLiteral("b.test"));
    EXPECT_TRUE(tab.loading());
    EXPECT_TRUE(tab.canBack());
    EXPECT_FALSE(tab.canForward());
    EXPECT_EQ(tab.progress(), 0.5);
    // One change for the title "Start Page" and one for the move to "B"; the wholly blank report
    // added none.
    EXPECT_EQ(changes, 2);
}

TEST_F(WebTabTest, TheIconFollowsTheHostAndAFailedFetchLeavesNone)
{
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Only a.test has an icon, so the later hosts stand for fetches that fail.
    factory.icons.insert(QStringLiteral("a.test"), red);
    WebTab tab(QStringLiteral("https://a.test/"), QStringLiteral("A"), factory, nullptr);
    TestLoop::spin();
    EXPECT_EQ(factory.asked, QStringList{QStringLiteral("a.test")});
    EXPECT_EQ(tab.icon(), red);
    // Another page on the same host: the count of requests stays at 1.
    engine(tab).report(QStringLiteral("A2"), QUrl(QStringLiteral("https://a.test/other")));
    TestLoop::spin();
    EXPECT_EQ(factory.asked.size(), 1);
    engine(tab).report(QStringLiteral("C"), QUrl(QStringLiteral("https://c.test/")));
    TestLoop::spin();
    EXPECT_EQ(factory.asked.last(), QStringLiteral("c.test"));
    // The old site's red icon must not linger once the tab has moved to a host without one.
    EXPECT_TRUE(tab.icon().isNull());
    // A site on a port of its own is asked there.
    engine(tab).report(QStringLiteral("D"), QUrl(QStringLiteral("http://d.test:8080/")));
    TestLoop::spin();
    EXPECT_EQ(factory.asked.last(), QStringLiteral("d.test:8080"));
}

TEST_F(WebTabTest, TheStartPageFetchesNoIcon)
{
    WebTab tab(std::nullopt, WebTab::startPageTitle, factory, nullptr);
    tab.load();
    TestLoop::spin();
    EXPECT_TRUE(factory.asked.isEmpty());
    EXPECT_EQ(tab.shown(), QString());
}

TEST_F(WebTabTest, APageOpensNewTabsOnlyForWebAddresses)
{
    // Declared before the tabs, the clock and its scope are destroyed after them, so the virtual
    // time holds for the tabs' whole life.
    VirtualClock clock{Date{0}};
    ScopedClock scoped(clock);
    BrowserTabs tabs(BrowserTabs::sites().first().url, factory, nullptr);
    FakeEngine &opener = engine(*tabs.currentTab());
    for (const char *refused : {"file:///etc/hostname", "mailto:a@b", "javascript:alert(1)", "data:text/html,x", "about:config"})
        opener.askWindow(QUrl(QString::fromUtf8(refused)));
    // None of the refused addresses added a tab to the five everyday ones.
    EXPECT_EQ(tabs.tabs().size(), 5);
    opener.askWindow(QUrl(QStringLiteral("https://b.test/x")));
    ASSERT_EQ(tabs.tabs().size(), 6);
    // The opener stands at 0; the new tab comes right after it and to the front.
    EXPECT_EQ(tabs.current(), 1);
    EXPECT_EQ(tabs.currentTab()->url(), QUrl(QStringLiteral("https://b.test/x")));
    // about:blank is let through although about:config was refused, so the rule goes by more than
    // the scheme.
    opener.askWindow(QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(tabs.tabs().size(), 7);
}

TEST_F(WebTabTest, AStoppedTabNoLongerFollowsItsPage)
{
    // After stop() a report from the page must change nothing, so the title stays "A"; the engine
    // is told to stop exactly once.
    WebTab tab(QStringLiteral("https://a.test/"), QStringLiteral("A"), factory, nullptr);
    tab.stop();
    engine(tab).report(QStringLiteral("B"), QUrl(QStringLiteral("https://b.test/")));
    EXPECT_EQ(tab.title(), QStringLiteral("A"));
    EXPECT_EQ(engine(tab).stops, 1);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
