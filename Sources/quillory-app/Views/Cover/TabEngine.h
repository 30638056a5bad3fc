#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

// What a browser tab needs of the page it shows: the web engine's view in the cover, a plain
// stand-in in tests.
class TabEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the address, with the standard cache policy and a 60 s time-out.
    virtual void load(const QUrl &url) = 0;
    // The empty start page.
    virtual void showStartPage() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // Keeps the page running and drawing, also while its window lies under others.
    virtual void keepActive() = 0;

    virtual QString title() const = 0;
    virtual QUrl url() const = 0;
    virtual bool canBack() const = 0;
    virtual bool canForward() const = 0;
    virtual bool loading() const = 0;
    // 0 to 1.
    virtual double progress() const = 0;
    // Whether the page is under way: its first load has begun. A tab is shown from then on, as
    // soon as it is chosen, not only once its page has come.
    virtual bool ready() const = 0;

    // The widget that shows the page; null where nothing is drawn.
    virtual QWidget *view() const = 0;

signals:
    // Any of the title, address, history, loading flag or progress changed.
    void changed();
    // The page asked for a new window on this address; it gets no handle on the tab.
    void newWindow(const QUrl &url);
};

// Makes the pages of the cover's tabs and fetches their site icons.
class TabFactory {
public:
    virtual ~TabFactory() = default;
    virtual std::unique_ptr<TabEngine> page() = 0;
    // The site's icon; none when it has none or it cannot be had.
    virtual QCoro::Task<std::optional<QImage>> icon(QString scheme, QString host) = 0;
};
