#pragma once

#include "TaskQueue.h"
#include "Views/Cover/TabEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class Keys;
class QKeyEvent;
class WebTab;

// The browser cover's tabs: the opening set from the first page, the quiet loading of the others,
// the browser's keys in the cover window and the tab operations. Main thread only.
class BrowserTabs : public QObject {
    Q_OBJECT
public:
    struct Site {
        QString url;
        QString title;
        bool operator==(const Site &) const = default;
    };
    // The five sites every browser cover opens with.
    static const QList<Site> &sites();

    // first: the first page's address. keys: the user's shortcuts, whose quick-hide key the
    // browser leaves alone; may be null.
    BrowserTabs(const QString &first, TabFactory &factory, Keys *keys, QObject *parent = nullptr);
    ~BrowserTabs() override;

    const QList<WebTab *> &tabs() const { return list; }
    int current() const { return index; }
    WebTab *currentTab() const { return list.at(index); }
    // Grows by one with every request to focus the address field.
    int focusAddress() const { return focusRequests; }

    // The cover window: only key presses in it are the browser's.
    void setWindow(QWidget *window) { coverWindow = window; }
    QWidget *window() const { return coverWindow; }
    // Run after every change of the current tab or its page.
    void setChanged(std::function<void()> action) { changedAction = std::move(action); }
    // Run to put the keyboard focus into the address field.
    void setFocus(std::function<void()> action) { focusAction = std::move(action); }

    void select(int at);
    // Opens a tab right after the current one and makes it current; none opens a start page.
    void newTab(const std::optional<QUrl> &url);
    void close(int at);
    // Shuts the browser down: no more loading in the background, no keys, every tab stopped.
    void close();
    void focusField();
    // A tab's page changed.
    void pageChanged(WebTab *tab);
    // A key press in the cover window; whether the browser used it.
    bool key(const QKeyEvent &event);

signals:
    void tabsChanged();
    void currentChanged();
    void focusAddressChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString siteHost(const QString &address);
    void setCurrent(int at);
    void changed();
    void drop(WebTab *tab);

    TabFactory *factory;
    QPointer<Keys> keys;
    QList<WebTab *> list;
    int index = 0;
    int focusRequests = 0;
    QPointer<QWidget> coverWindow;
    std::function<void()> changedAction;
    std::function<void()> focusAction;
    bool listening = false;
    bool shut = false;
    TaskQueue tasks;
    TaskHandle preload;
};
