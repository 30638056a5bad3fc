#pragma once

#include "Date.h"

#include <QFlags>
#include <QObject>
#include <QPointer>

#include <functional>

class AppModel;

// Redraws a page once per turn of the event loop, however many of the model changes it follows
// arrive in that turn: a recount of every source, a private mark or a launch each end in one
// call of the page. A page names the groups of changes that alter what it shows; the clock's
// 15 s tick belongs to none of them (rows that show a time repaint on it themselves).
class PageRefresh final : public QObject {
    Q_OBJECT

public:
    enum class Change : quint8 {
        // What the index holds and which sources are connected: revision, enabled.
        content = 1 << 0,
        // What may be seen: the private marks and their unlock.
        privacy = 1 << 1,
        // The counts of sources and projects, and what an app's emptiness depends on: access
        // and the sources being read.
        counts = 1 << 2,
        // The start of today in the display zone: a new day or another zone, never a tick alone.
        day = 1 << 3,
        // The projects and the plans.
        projects = 1 << 4,
        // How the sidebar is arranged: its two layouts, the Home cards, hiding empty apps.
        arrangement = 1 << 5,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    // Calls `view` for the changes named, the object being the page's own child.
    PageRefresh(AppModel &model, Changes changes, std::function<void()> view, QObject *parent);

    // Asks for one call of the view in the next turn of the event loop; asks before it runs
    // fold into it.
    void request();
    // How often the view was called.
    int runs() const { return calls; }

signals:
    // After each call of the view.
    void ran();

private:
    void run();
    void checkDay();

    QPointer<AppModel> model;
    std::function<void()> view;
    // The start of today the page was last drawn for.
    Date shownDay;
    bool pending = false;
    int calls = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageRefresh::Changes)
