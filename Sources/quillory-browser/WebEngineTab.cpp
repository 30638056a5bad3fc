#include "WebEngineTab.h"

#include "Views/Cover/WebTab.h"

#include <QAction>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

constexpr double loadTimeout = 60;

// Takes the first address the page that asked for a window goes to, and goes no further: the
// asking page is left with a handle on nothing. A window that is never sent anywhere goes with
// its opener, or after a while.
class Catcher final : public QWebEnginePage {
public:
    Catcher(QWebEngineProfile &profile, CoverPage *opener) : QWebEnginePage(&profile, opener), opener(opener)
    {
        Clock::current().after(CoverPage::catcherLife, this, [this] { deleteLater(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool mainFrame) override
    {
        if (mainFrame && !caught) {
            caught = true;
            if (opener)
                emit opener->newWindow(url);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<CoverPage> opener;
    bool caught = false;
};

} // namespace

CoverPage::CoverPage(QWebEngineProfile &profile, QObject *parent)
    : QWebEnginePage(&profile, parent)
{
}

bool CoverPage::allowed(const QUrl &url, NavigationType type, bool mainFrame)
{
    if (mainFrame && type == NavigationTypeTyped)
        return true;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("about");
}

bool CoverPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool mainFrame)
{
    return allowed(url, type, mainFrame);
}

QWebEnginePage *CoverPage::createWindow(WebWindowType)
{
    return new Catcher(*profile(), this);
}

void CoverPage::javaScriptAlert(const QUrl &, const QString &)
{
}

bool CoverPage::javaScriptConfirm(const QUrl &, const QString &message)
{
    // The engine asks whether to leave a page that wants to keep the user as a confirmation in
    // these words, its own.
    static const QString leaving = QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    return message == leaving;
}

bool CoverPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

QStringList CoverPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

WebEngineTab::WebEngineTab(QWebEngineProfile &profile)
    : webView(new QWebEngineView)
    , page(new CoverPage(profile, webView))
{
    webView->setPage(page);
    webView->setFocusPolicy(Qt::StrongFocus);
    webView->installEventFilter(this);
    connect(page, &CoverPage::newWindow, this, &TabEngine::newWindow);
    connect(page, &QWebEnginePage::titleChanged, this, &TabEngine::changed);
    connect(page, &QWebEnginePage::urlChanged, this, &TabEngine::changed);
    connect(page->action(QWebEnginePage::Back), &QAction::changed, this, &TabEngine::changed);
    connect(page->action(QWebEnginePage::Forward), &QAction::changed, this, &TabEngine::changed);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        busy = true;
        begun = true;
        fraction = 0;
        emit changed();
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        fraction = percent / 100.0;
        emit changed();
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        busy = false;
        fraction = 1;
        if (timeout)
            Clock::current().cancel(*timeout);
        timeout.reset();
        emit changed();
    });
}

WebEngineTab::~WebEngineTab()
{
    if (timeout)
        Clock::current().cancel(*timeout);
    // The window may hold the view; it goes with the tab.
    delete webView;
}

void WebEngineTab::load(const QUrl &url)
{
    page->load(url);
    if (timeout)
        Clock::current().cancel(*timeout);
    timeout = Clock::current().after(loadTimeout, this, [this] {
        timeout.reset();
        if (busy)
            page->triggerAction(QWebEnginePage::Stop);
    });
}

void WebEngineTab::showStartPage()
{
    page->setHtml(WebTab::startPageHtml);
}

void WebEngineTab::reload()
{
    page->triggerAction(QWebEnginePage::Reload);
}

void WebEngineTab::stop()
{
    page->triggerAction(QWebEnginePage::Stop);
}

void WebEngineTab::back()
{
    page->triggerAction(QWebEnginePage::Back);
}

void WebEngineTab::forward()
{
    page->triggerAction(QWebEnginePage::Forward);
}

void WebEngineTab::keepActive()
{
    page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

QString WebEngineTab::title() const
{
    // Without a title of its own the engine names the page by its address; that is no title.
    const QString title = page->title();
    const QUrl url = page->url();
    for (const QString &address : {url.toString(), url.toDisplayString(), url.toString(QUrl::RemoveScheme).mid(2)}) {
        if (title == address)
            return QString();
    }
    return title;
}

QUrl WebEngineTab::url() const
{
    return page->url();
}

bool WebEngineTab::canBack() const
{
    return page->history()->canGoBack();
}

bool WebEngineTab::canForward() const
{
    return page->history()->canGoForward();
}

QWidget *WebEngineTab::view() const
{
    return webView;
}

bool WebEngineTab::eventFilter(QObject *watched, QEvent *event)
{
    // The view answers a page's colour field with a dialog of its own, over which the page's
    // owner has no say. Made ready to show, it is kept off the screen; put away again the moment
    // it counts as shown, before anything else runs; and dismissed once the engine's call that
    // opened it is over, so the page hears no colour was chosen.
    if (watched == webView.data() && event->type() == QEvent::ChildPolished) {
        if (auto *dialog = qobject_cast<QDialog *>(static_cast<QChildEvent *>(event)->child())) {
            dialog->setAttribute(Qt::WA_DontShowOnScreen);
            dialog->installEventFilter(this);
        }
    } else if (event->type() == QEvent::ShowToParent) {
        if (auto *dialog = qobject_cast<QDialog *>(watched)) {
            dialog->hide();
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    }
    return false;
}

#include "moc_WebEngineTab.cpp"
