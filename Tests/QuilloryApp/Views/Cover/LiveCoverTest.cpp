#include "Fixtures/QtPrinters.h"
#include "QuilloryApp/Views/Cover/LoopbackOrigin.h"
#include "TestLoop.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/Favicons.h"
#include "Views/Cover/WebTab.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QImageWriter>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The engine shares the application's GL contexts, which must be asked for before the test's
// application object is made. It draws without a GPU here, and without its sandbox, which refuses
// root, as scripts/run starts it.
const bool engineReady = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// Lets the engine reach the loopback origin only, and keeps every address it asked for.
class LoopbackOnly final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        asked.append(info.requestUrl());
        if (info.requestUrl().host() != QLatin1String("127.0.0.1"))
            info.block(true);
    }
    QList<QUrl> asked;
};

// Real pages; icons from the loopback origin only.
class LoopbackFactory final : public TabFactory {
public:
    explicit LoopbackFactory(QWebEngineProfile &profile) : engine(profile) {}
    std::unique_ptr<TabEngine> page() override { return engine.page(); }
    QCoro::Task<std::optional<QImage>> icon(QString scheme, QString host) override
    {
        if (!host.startsWith(QLatin1String("127.0.0.1:")))
            co_return std::nullopt;
        QCoro::Task<std::optional<QImage>> fetching = Favicons::icon(scheme, host);
        co_return co_await fetching;
    }

    BrowserEngine::Factory engine;
};

// Takes what would go to the desktop's handler of a scheme.
class Handler : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl &url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

QByteArray png()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

class LiveCoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The other tabs' turn never comes: nothing but the loopback page loads.
        profile.setUrlRequestInterceptor(&interceptor);
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &handler, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
        origin.replies.insert("/favicon.ico", {200, "image/png", png()});
        origin.replies.insert("/x", {200, "text/html", "<!doctype html><title>Opened</title>"});
    }

    void TearDown() override
    {
        window.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        profile.setUrlRequestInterceptor(nullptr);
    }

    void open(const QByteArray &path, const QByteArray &html)
    {
        origin.replies.insert(path, {200, "text/html", html});
        window = std::make_unique<BrowserWindow>(origin.address(QString::fromLatin1(path)), factory, nullptr);
        window->resize(1100, 760);
        window->show();
    }

    VirtualClock clock{Date{0}};
    ScopedClock scoped{clock};
    QWebEngineProfile &profile = BrowserEngine::profile(false);
    LoopbackOnly interceptor;
    Handler handler;
    LoopbackOrigin origin;
    LoopbackFactory factory{profile};
    std::unique_ptr<BrowserWindow> window;
};

TEST_F(LiveCoverTest, APageOpensWebAddressesAsTabsAfterItsOwnAndNothingElse)
{
    const QByteArray page = "<!doctype html><title>Opener</title><script>"
                            "window.open('file:///etc/hostname');"
                            "window.open('" + origin.address(QStringLiteral("/x")).toUtf8() + "');"
                            "</script>";
    open("/open", page);
    BrowserTabs &tabs = window->tabs();
    ASSERT_TRUE(TestLoop::until([&] { return tabs.tabs().size() == 6 && tabs.currentTab()->title() == QLatin1String("Opened"); }, 30000));
    TestLoop::until([] { return false; }, 500);
    ASSERT_EQ(tabs.tabs().size(), 6);
    EXPECT_EQ(tabs.current(), 1);
    EXPECT_EQ(tabs.tabs().at(0)->title(), QStringLiteral("Opener"));
    EXPECT_EQ(tabs.tabs().at(1)->url(), QUrl(origin.address(QStringLiteral("/x"))));
    for (const WebTab *tab : tabs.tabs())
        EXPECT_NE(tab->url().value_or(QUrl()).scheme(), QStringLiteral("file"));
    EXPECT_TRUE(handler.opened.isEmpty());
    // The first tab has its site's icon.
    EXPECT_TRUE(TestLoop::until([&] { return !tabs.tabs().at(0)->icon().isNull(); }));
}

TEST_F(LiveCoverTest, APageSendsNothingToTheDesktopAndTypedWordsSearchFormEncoded)
{
    open("/mail", "<!doctype html><title>Mail</title><script>location='mailto:a@b'</script>");
    BrowserTabs &tabs = window->tabs();
    ASSERT_TRUE(TestLoop::until([&] { return tabs.currentTab()->title() == QLatin1String("Mail") && !tabs.currentTab()->loading(); }, 30000));
    TestLoop::until([] { return false; }, 1000);
    EXPECT_TRUE(handler.opened.isEmpty());
    EXPECT_EQ(tabs.currentTab()->url(), QUrl(origin.address(QStringLiteral("/mail"))));

    tabs.currentTab()->go(QStringLiteral("AT&T"));
    const QUrl search(QStringLiteral("https://www.google.com/search?q=AT%26T"));
    ASSERT_TRUE(TestLoop::until([&] { return interceptor.asked.contains(search); }, 30000));
    for (const QUrl &url : std::as_const(interceptor.asked))
        EXPECT_FALSE(url.host().contains(QLatin1String("wikipedia"))) << qPrintable(url.toString());
}

} // namespace

} // namespace QUILLORY_UNITY_ID

#include "LiveCoverTest.moc"
