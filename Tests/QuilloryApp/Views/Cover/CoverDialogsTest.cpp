// What a page of the browser cover can ask for that would be a window of its own, asked while
// quick hide hides a demo run behind that cover.
#include "CoverSites.h"
#include "LiveEngine.h"
#include "LoopbackServer.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Cover/BrowserEngine.h"
#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/BrowserWindow.h"
#include "Views/Cover/WebTab.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Main/ModelParts.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// Every window with a title bar, the cover's own aside, that still stands when the event loop
// comes round after it showed: what quick hide's sweep would find.
class Shown : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            QMetaObject::invokeMethod(this, [this, window = QPointer(static_cast<QWidget *>(watched))] {
                if (window && window->isVisible() && QuickHide::titled(window) && window != QuickHide::shared().cover())
                    windows.append(window->metaObject()->className() + QStringLiteral(" \"") + window->windowTitle() + QLatin1Char('"'));
            }, Qt::QueuedConnection);
        }
        return false;
    }
    QStringList windows;
};

class CoverDialogsTest : public ModelFixture::Test {
protected:
    void TearDown() override
    {
        qApp->removeEventFilter(&shown);
        QuickHide::shared().reset();
        ModelFixture::Test::TearDown();
    }

    // Hides a demo run behind the browser cover on its first page.
    void hide(const QString &first)
    {
        defaults->set(QStringLiteral("hide.url"), first);
        BrowserEngine::install();
        model = make({QStringLiteral("--demo")});
        spin();
        // A reveal that were asked for would not tear the page down under the test.
        model->demoState().demoVerifyPasses = false;
        QuickHide::shared().install(ModelParts::hide(*model), [] {});
        qApp->installEventFilter(&shown);
        QuickHide::shared().hide(false);
        ASSERT_NE(QuickHide::shared().browser(), nullptr);
    }

    BrowserTabs &tabs() const { return static_cast<BrowserWindow *>(QuickHide::shared().browser())->tabs(); }
    WebTab &tab() const { return *tabs().currentTab(); }

    // A click in the middle of the current page, which notes it in its title; again while the
    // page has not taken one, as a page just shown may not take input yet.
    void click() const
    {
        const QString before = tab().title();
        for (int tries = 0; tries < 10 && tab().title() == before; ++tries) {
            QWidget *view = tab().view();
            QWidget *target = view->focusProxy() ? view->focusProxy() : view;
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() / 2));
            until([&] { return tab().title() != before; }, 2000);
        }
        EXPECT_NE(tab().title(), before) << "the page took no click";
    }

    // The sites must be in place before the engine starts.
    CoverSites &sites = CoverSites::shared();
    std::unique_ptr<AppModel> model;
    Shown shown;
};

// A page of one control filling it, whose click the page notes in its title.
QByteArray control(const QByteArray &type)
{
    return "<!doctype html><title>Control</title><body style='margin:0'><input type=" + type +
           " onclick=\"document.title='clicked'\" style='position:fixed;inset:0;width:100%;height:100%'>";
}

TEST_F(CoverDialogsTest, APageAsksForNoWindowAndEndsNoDisguise)
{
    // A server that wants a name and password for everything.
    LoopbackServer guarded([](const LoopbackServer::Request &) {
        return LoopbackServer::reply(401, "<!doctype html><title>Denied</title>",
                                     {{"WWW-Authenticate", "Basic realm=\"private\""}, {"Content-Type", "text/html"}});
    });
    const QByteArray signIn = "http://127.0.0.1:" + QByteArray::number(guarded.serverPort()) + "/private";

    struct Case {
        const char *name;
        QByteArray page;
        // What the user does on the page; nothing when the page acts on its own.
        std::function<void()> act;
        // Whether the page has done what it asks for.
        std::function<bool()> done;
    };
    const auto titled = [this](const QString &title) { return [this, title] { return tab().title() == title; }; };
    const QList<Case> cases = {
        {"alert, confirm and prompt",
         "<!doctype html><title>Asking</title><script>alert('a'); const yes = confirm('b'); const text = prompt('c', 'd');"
         "document.title = 'answered ' + yes + ' ' + text;</script>",
         nullptr, titled(QStringLiteral("answered false null"))},
        {"colour picker", control("color"), [this] { click(); }, titled(QStringLiteral("clicked"))},
        {"file chooser", control("file"), [this] { click(); }, titled(QStringLiteral("clicked"))},
        {"a window it opened",
         "<!doctype html><title>Opener</title><body style='margin:0;height:100vh' onclick=\"window.open('').alert('x');"
         "document.title = 'opened'\">",
         [this] { click(); }, titled(QStringLiteral("opened"))},
        {"sign-in", "<!doctype html><title>Going</title><script>location = '" + signIn + "'</script>", nullptr,
         [&] { return !guarded.requests().isEmpty() && !tab().loading(); }},
        // Leaving a page that asks to keep the user goes ahead: the user chose to leave.
        {"leaving",
         "<!doctype html><title>Staying</title><body style='margin:0;height:100vh' onclick=\"document.title='touched'\">"
         "<script>onbeforeunload = event => { event.preventDefault(); event.returnValue = 'stay'; };</script>",
         [this] {
             click();
             tab().go(QStringLiteral("https://b.test/left"));
         },
         [this] { return tab().url() == QUrl(QStringLiteral("https://b.test/left")) && !tab().loading(); }},
    };

    ASSERT_NO_FATAL_FAILURE(hide(QStringLiteral("https://b.test/")));
    ASSERT_TRUE(until([&] { return tab().view() != nullptr && !tab().loading(); }, 60000));
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray path = "/" + QByteArray(test.name).replace(' ', '-');
        sites.set(QStringLiteral("b.test"), path, {200, "text/html", test.page});
        tab().go(QStringLiteral("https://b.test") + QString::fromLatin1(path));
        ASSERT_TRUE(until([&] { return sites.paths(QStringLiteral("b.test")).contains(path) && !tab().loading(); }, 60000));
        // Drawn and taking input.
        until([] { return false; }, 500);
        if (test.act)
            test.act();
        EXPECT_TRUE(until(test.done, 30000)) << "the page ended as " << qPrintable(tab().title());
        // What a window showing would set off has run.
        until([] { return false; }, 1000);
        EXPECT_EQ(shown.windows, QStringList());
        EXPECT_TRUE(model->hidden());
        EXPECT_EQ(model->demoState().demoVerifyAsked, 0);
        EXPECT_TRUE(QuickHide::shared().cover()->isVisible());
        shown.windows.clear();
        model->demoState().demoVerifyAsked = 0;
        sites.reset(QStringLiteral("b.test"), path);
    }
}

} // namespace

} // namespace QUILLORY_UNITY_ID
