#pragma once

#include "Clock.h"
#include "Views/Cover/TabEngine.h"

#include <QPointer>
#include <QWebEnginePage>

class QWebEngineProfile;
class QWebEngineView;

// A tab's page in the web engine. Pages hand nothing to the desktop, raise no window of their
// own (a window showing while the application is hidden would end the cover), and what a page
// opens in a new window becomes a tab only through the tab's own rules.
class CoverPage : public QWebEnginePage {
    Q_OBJECT
public:
    // How long a window a page opened may wait for its first address, in seconds.
    static constexpr double catcherLife = 10;

    explicit CoverPage(QWebEngineProfile &profile, QObject *parent = nullptr);

    // Whether a navigation may go ahead: what we load ourselves into the main frame always;
    // anything else, in any frame, only to http, https and about addresses.
    static bool allowed(const QUrl &url, NavigationType type, bool mainFrame);

signals:
    void newWindow(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool mainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

    // A page's dialogs are answered at once, as if dismissed: an alert shows nothing, a
    // confirmation is refused, a prompt gets no text, a file chooser chooses nothing. Only
    // leaving a page that asks to be kept goes ahead, as the user has already chosen to leave.
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &value, QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes) override;
};

class WebEngineTab final : public TabEngine {
    Q_OBJECT
public:
    explicit WebEngineTab(QWebEngineProfile &profile);
    ~WebEngineTab() override;

    void load(const QUrl &url) override;
    void showStartPage() override;
    void reload() override;
    void stop() override;
    void back() override;
    void forward() override;
    void keepActive() override;

    QString title() const override;
    QUrl url() const override;
    bool canBack() const override;
    bool canForward() const override;
    bool loading() const override { return busy; }
    double progress() const override { return fraction; }
    bool ready() const override { return begun; }
    QWidget *view() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWebEngineView> webView;
    CoverPage *page;
    bool busy = false;
    bool begun = false;
    double fraction = 0;
    std::optional<Clock::TimerId> timeout;
};
