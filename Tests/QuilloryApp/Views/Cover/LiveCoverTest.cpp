/*
 * Drives a real browser window against the sites that CoverSites serves and checks what its tabs
 * load, show and request. The fixture takes over the desktop's handling of mailto and file
 * addresses, so one that leaves the browser is recorded in the test instead. A test that needs its
 * own page sets it before opening the window, then waits for the real engine with TestLoop::until.
 * Timed behaviour is stepped separately, by moving a virtual clock with TestLoop::pass.
 */
#include "CoverSites.h"
#include "LiveEngine.h"
#include "Fixtures/QtPrinters.h"
#include "TestLoop.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/WebTab.h"
#include "WebEngineTab.h"

#include <QDesktopServices>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Takes what would go to the desktop's handler of a scheme.
class Handler : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by the name given in SetUp, so it must stay a slot named open
    // that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

// Two buttons side by side, each opening a window on a click.
QByteArray twoButtons(const QByteArray &left, const QByteArray &right, const QByteArray &script = {})
{
    const QByteArray style = "position:fixed;top:0;height:100%;width:50%;";
    // The addresses go unescaped into a quoted script inside a quoted attribute, so they must hold
    // no quotes. The extra script runs as the page loads, without a click.
    return "<!doctype html><title>Opener</title><body style='margin:0'>"
           "<button style='" + style + "left:0' onclick=\"window.open('" + left + "')\">left</button>"
           "<button style='" + style + "left:50%' onclick=\"window.open('" + right + "')\">right</button>"
           "<script>" + script + "</script>";
}

class LiveCoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &handler, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    }

    void TearDown() override
    {
        // The window goes while the handlers are still set, so whatever a page asks for as it
        // closes is still caught.
        window.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The sites are shared between tests, so a page set at this root must not stay for the
        // next one.
        sites.reset(QStringLiteral("b.test"), "/");
    }

    void open(const QString &first)
    {
        window = std::make_unique<BrowserWindow>(first, factory, nullptr);
        window->resize(1100, 760);
        window->show();
    }

    BrowserTabs &tabs() const { return window->tabs(); }
    // The index must be that of an existing tab. A tab that has not started does not count, nor
    // does one without a view to click.
    bool settled(int at) const
    {
        const WebTab *tab = tabs().tabs().at(at);
        return tab->started() && !tab->loading() && tab->view() != nullptr;
    }
    // A click in the page of the current tab, a fraction of the way across it.
    void click(double across) const
    {
        QWidget *view = tabs().currentTab()->view();
        // The engine's view hands input to an inner widget, its focus proxy, so the click has to
        // go there. On a target 1100 wide, 0.25 gives x = 275, the middle of the left button.
        QWidget *target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(target->width() * across), target->height() / 2));
    }

    // The sites must be in place before the engine starts.
    CoverSites &sites = CoverSites::shared();
    VirtualClock clock{Date{0}};
    ScopedClock scoped{clock};
    Handler handler;
    // Declared before the window, which uses it, so that it is destroyed after it.
    BrowserEngine::Factory factory{BrowserEngine::plugin(), QString()};
    std::unique_ptr<BrowserWindow> window;
};

TEST_F(LiveCoverTest, TheFiveSitesOpenWithTheirTitlesAndIconsThroughTheProxy)
{
    open(BrowserTabs::sites().first().url);
    ASSERT_TRUE(TestLoop::until([&] { return settled(0); }, 60000));
    TestLoop::pass(clock, 3);
    // An icon is fetched apart from its page, so a loaded tab may still lack one; both are waited
    // for.
    ASSERT_TRUE(TestLoop::until([&] {
        for (int i = 0; i < 5; ++i) {
            if (!settled(i) || tabs().tabs().at(i)->icon().isNull())
                return false;
        }
        return true;
    }, 60000));
    for (int i = 0; i < 5; ++i) {
        const WebTab *tab = tabs().tabs().at(i);
        const QString host = tab->url().value_or(QUrl()).host();
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(tab->url(), QUrl(BrowserTabs::sites().at(i).url));
        EXPECT_EQ(tab->title(), CoverSites::title(host));
        EXPECT_TRUE(sites.paths(host).contains(tab->url()->path().toUtf8()));
        EXPECT_TRUE(sites.paths(host).contains("/favicon.ico"));
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Wikipedia, the free encyclopedia"));
    // Looks at every tunnel, so a connection the engine made by itself to an unknown host fails
    // here too.
    for (const QString &host : sites.tunnels())
        EXPECT_TRUE(CoverSites::hosts().contains(host)) << qPrintable(host);
}

TEST_F(LiveCoverTest, APageOpensWebAddressesAsTabsOnAClickOnly)
{
    sites.set(QStringLiteral("b.test"), "/",
              {200, "text/html", twoButtons("file:///etc/hostname", "https://b.test/x", "window.open('https://b.test/unasked');")});
    open(QStringLiteral("https://b.test/"));
    ASSERT_TRUE(TestLoop::until([&] { return settled(0); }, 60000));
    // The condition is never true, so this waits out its full time and gives the page a chance to
    // do what it must not.
    TestLoop::until([] { return false; }, 500);
    // Unasked by the user, a page opens nothing.
    EXPECT_EQ(tabs().tabs().size(), 5);
    // The tab count alone would miss an address fetched without a tab.
    EXPECT_FALSE(sites.paths(QStringLiteral("b.test")).contains("/unasked"));

    click(0.25);
    TestLoop::until([] { return false; }, 1000);
    EXPECT_EQ(tabs().tabs().size(), 5);
    click(0.75);
    // Until a sixth tab exists, index 1 is another site's tab, so the count is asked first. The
    // new tab comes right after its opener.
    ASSERT_TRUE(TestLoop::until([&] { return tabs().tabs().size() == 6 && settled(1); }, 60000));
    EXPECT_EQ(tabs().current(), 1);
    EXPECT_EQ(tabs().tabs().at(0)->title(), QStringLiteral("Opener"));
    EXPECT_EQ(tabs().tabs().at(1)->url(), QUrl(QStringLiteral("https://b.test/x")));
    EXPECT_EQ(tabs().tabs().at(1)->title(), QStringLiteral("b.test"));
    for (const WebTab *tab : tabs().tabs())
        EXPECT_NE(tab->url().value_or(QUrl()).scheme(), QStringLiteral("file"));
    EXPECT_TRUE(handler.opened.isEmpty());
}

TEST_F(LiveCoverTest, AWindowThatIsNeverSentAnywhereGoesAfterAWhile)
{
    // An empty address makes window.open create a window with nowhere to go.
    sites.set(QStringLiteral("b.test"), "/", {200, "text/html", twoButtons("", "")});
    open(QStringLiteral("https://b.test/"));
    ASSERT_TRUE(TestLoop::until([&] { return settled(0); }, 60000));
    TestLoop::until([] { return false; }, 500);
    auto *page = static_cast<QWebEngineView *>(tabs().currentTab()->view())->page();
    click(0.25);
    // The page made for the new window is a child of its opener's page, which is how the test
    // finds it.
    ASSERT_TRUE(TestLoop::until([&] { return !page->findChildren<QWebEnginePage *>().isEmpty(); }));
    // Stops one second short of the limit, where the page must still exist; the next second must
    // end it.
    TestLoop::pass(clock, CoverPage::catcherLife - 1);
    EXPECT_FALSE(page->findChildren<QWebEnginePage *>().isEmpty());
    TestLoop::pass(clock, 1);
    // No event loop runs the tests: what was put up for deletion goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page->findChildren<QWebEnginePage *>().isEmpty());
}

TEST_F(LiveCoverTest, APageSendsNothingToTheDesktopAndTypedWordsSearchFormEncoded)
{
    sites.set(QStringLiteral("b.test"), "/", {200, "text/html", "<!doctype html><title>Mail</title><script>location='mailto:a@b'</script>"});
    open(QStringLiteral("https://b.test/"));
    // Waiting for the title shows that the page itself came, so the empty record below is not just
    // a failed load.
    ASSERT_TRUE(TestLoop::until([&] { return settled(0) && tabs().currentTab()->title() == QLatin1String("Mail"); }, 60000));
    TestLoop::until([] { return false; }, 1000);
    EXPECT_TRUE(handler.opened.isEmpty());
    EXPECT_EQ(tabs().currentTab()->url(), QUrl(QStringLiteral("https://b.test/")));

    // The words are no address, so they become a search. Unencoded, the ampersand would end the
    // query at "AT".
    tabs().currentTab()->go(QStringLiteral("AT&T"));
    EXPECT_TRUE(TestLoop::until([&] { return sites.paths(QStringLiteral("www.google.com")).contains("/search?q=AT%26T"); }, 60000));
}

} // namespace

} // namespace QUILLORY_UNITY_ID

#include "LiveCoverTest.moc"
