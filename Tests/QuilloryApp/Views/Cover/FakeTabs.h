#pragma once

#include "Clock.h"
#include "Views/Cover/TabEngine.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

// A page that draws nothing and records what it was asked to do.
class FakeEngine final : public TabEngine {
    Q_OBJECT
public:
    void load(const QUrl &url) override
    {
        loads.append(url);
        loadTimes.append(Clock::current().now().seconds);
    }
    void showStartPage() override
    {
        startPages += 1;
        loadTimes.append(Clock::current().now().seconds);
    }
    void reload() override { reloads += 1; }
    void stop() override
    {
        stops += 1;
        if (onStop)
            onStop();
    }
    void back() override { backs += 1; }
    void forward() override { forwards += 1; }
    // A page that draws nothing has nothing to keep going.
    void keepActive() override {}

    QString title() const override { return pageTitle; }
    QUrl url() const override { return pageUrl; }
    bool canBack() const override { return pageBack; }
    bool canForward() const override { return pageForward; }
    bool loading() const override { return pageLoading; }
    double progress() const override { return pageProgress; }
    bool ready() const override { return pageReady; }
    QWidget *view() const override { return widget.get(); }

    // Sets the page's state as the engine would report it.
    void report(const QString &title, const QUrl &url)
    {
        pageTitle = title;
        pageUrl = url;
        emit changed();
    }
    void askWindow(const QUrl &url) { emit newWindow(url); }
    // The first load ends.
    void finish()
    {
        pageReady = true;
        emit changed();
    }

    QList<QUrl> loads;
    QList<double> loadTimes;
    int startPages = 0;
    int reloads = 0;
    int stops = 0;
    int backs = 0;
    int forwards = 0;
    QString pageTitle;
    QUrl pageUrl;
    bool pageBack = false;
    bool pageForward = false;
    bool pageLoading = false;
    double pageProgress = 0;
    bool pageReady = true;
    std::unique_ptr<QWidget> widget;
    std::function<void()> onStop;
};

// Hands out fake pages, keeps them for the test, and answers icons from a table.
class FakeFactory final : public TabFactory {
public:
    std::unique_ptr<TabEngine> page() override
    {
        auto engine = std::make_unique<FakeEngine>();
        engine->onStop = onStop;
        engine->pageReady = ready;
        if (views)
            engine->widget = std::make_unique<QWidget>();
        made.append(engine.get());
        return engine;
    }
    QCoro::Task<std::optional<QImage>> icon(QString, QString host) override
    {
        asked.append(host);
        if (const auto found = icons.constFind(host); found != icons.constEnd())
            co_return *found;
        co_return std::nullopt;
    }

    QList<FakeEngine *> made;
    QStringList asked;
    QHash<QString, QImage> icons;
    // Run by every page stopped.
    std::function<void()> onStop;
    // Whether new pages come ready, and with a widget.
    bool ready = true;
    bool views = false;
};
