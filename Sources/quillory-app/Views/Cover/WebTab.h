#pragma once

#include "TaskQueue.h"
#include "Views/Cover/TabEngine.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

class BrowserTabs;

// One tab of the browser cover: its page and the page's state as the strip, the address bar and
// the window show it. Main thread only.
class WebTab : public QObject {
    Q_OBJECT
public:
    // The empty page of a tab without an address, and its title.
    static const QString startPageHtml;
    static const QString startPageTitle;

    // start: the address loaded first; none for a start page.
    WebTab(std::optional<QString> start, QString title, TabFactory &factory, BrowserTabs *owner);
    ~WebTab() override;

    QUuid id() const { return identity; }
    TabEngine &engine() const { return *page; }
    // The page's widget once its first load has begun; until then none, so a tab never started
    // shows its bars over an empty content.
    QWidget *view() const { return page->ready() ? page->view() : nullptr; }
    bool started() const { return began; }

    QString title() const { return titleText; }
    std::optional<QUrl> url() const { return address; }
    // Null without one.
    QImage icon() const { return iconImage; }
    bool canBack() const { return back; }
    bool canForward() const { return forward; }
    bool loading() const { return busy; }
    double progress() const { return fraction; }

    // Starts the tab's first page.
    void load();
    // Loads typed text as an address or a web search; blank text does nothing.
    void go(const QString &typed);
    // What the address field shows while not edited: the host without "www.", or nothing.
    QString shown() const;
    // Stops loading and stops following the page; the tab stays as it is.
    void stop();

    // The host of an http(s) address without a leading "www."; empty for any other.
    static QString shortAddress(const std::optional<QUrl> &url);
    // Whether a page's request for a new window may open a tab: http, https and about:blank.
    static bool opensTab(const QUrl &url);

signals:
    // Any of the title, address, icon, history, loading flag or progress changed.
    void changed();

private:
    void sync();
    void fetchIcon();
    void follow();

    QUuid identity;
    std::unique_ptr<TabEngine> page;
    std::optional<QString> start;
    QPointer<BrowserTabs> owner;
    TabFactory *factory;
    bool began = false;
    bool following = false;
    QString iconSite;
    QString titleText;
    std::optional<QUrl> address;
    QImage iconImage;
    bool back = false;
    bool forward = false;
    bool busy = false;
    double fraction = 0;
    TaskQueue tasks;
};
