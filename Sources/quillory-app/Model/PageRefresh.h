#pragma once

#include "Date.h"
#include "Model/Source.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class AppModel;

// Redraws a page once per turn of the event loop, however many of the model changes it follows
// arrive in that turn: a recount of every source, a private mark or a launch each end in one
// call of the page. A page names the groups of changes that alter what it shows, and the sources
// it shows items of: a change of the index that touched none of them calls nothing. The clock's
// 15 s tick belongs to no group: texts worked out from the time follow the minute, and rows that
// only repaint their times follow the tick itself.
class PageRefresh final : public QObject {
    Q_OBJECT

public:
    enum class Change : quint16 {
        // What the index holds of the sources read, and which sources are connected.
        content = 1 << 0,
        // What may be seen: the private marks and their unlock.
        privacy = 1 << 1,
        // The counts of the sources read and of projects, and what an app's emptiness depends
        // on: access and the sources being read.
        counts = 1 << 2,
        // The start of today in the display zone: a new day or another zone, never a tick alone.
        day = 1 << 3,
        // The projects and the plans.
        projects = 1 << 4,
        // How the sidebar is arranged: its two layouts, the Home cards, hiding empty apps.
        arrangement = 1 << 5,
        // What the sources may read and the accounts: access asked and missing, the sources
        // waiting for the disk, why a source has none, the apps added, the linked accounts and
        // the phone's sync.
        access = 1 << 6,
        // The world clocks, alarms and timers, and whether alarms can ring.
        clocks = 1 << 7,
        // The display zone and the zones picked lately.
        zone = 1 << 8,
        // Where the window is: the pane shown, the search typed and the history.
        navigation = 1 << 9,
        // The shared add line: its text, preset, flash and whether it is open.
        addLine = 1 << 10,
        // The conversation Ask holds.
        ask = 1 << 11,
        // The keyboard shortcuts.
        keys = 1 << 12,
        // A new minute on the clock, for texts worked out from the time: never on a tick within
        // the minute.
        minute = 1 << 13,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    // Calls `view` for the changes named, the object being the page's own child.
    PageRefresh(AppModel &model, Changes changes, std::function<void()> view, QObject *parent);

    // Calls `notice` at once on each change of the groups named, for a view-model that passes its
    // changes on to the refresh of whoever draws it: nothing is folded or narrowed to sources,
    // and the day and the minute, which need a refresh to tell, are left out.
    static void forward(AppModel &model, Changes changes, QObject *context, const std::function<void()> &notice);
    // The same for one observed value no group carries, for a widget that shows it alone and
    // follows it at once.
    template <class Sender>
    static void forward(const Sender &sender, void (Sender::*signal)(), QObject *context, const std::function<void()> &notice)
    {
        connect(&sender, signal, context, notice);
    }

    // Reads only the items of `sources`: content and counts that change elsewhere call nothing.
    // Every source when never given.
    void setSources(const QList<Source> &sources);
    // Follows one more observed value, kept where no group is: its change asks for a call the
    // same way.
    template <class Sender>
    PageRefresh &follow(const Sender &sender, void (Sender::*signal)())
    {
        connect(&sender, signal, this, &PageRefresh::request);
        return *this;
    }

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
    void checkMinute();
    void checkContent();
    void checkCounts();
    // What the counts group shows of the sources read.
    QList<int> countsShown() const;

    QPointer<AppModel> model;
    std::function<void()> view;
    // The sources read; every one when empty.
    QSet<Source> sources;
    // The start of today and the minute the page was last drawn for.
    Date shownDay;
    qint64 shownMinute = 0;
    // The counts, access and reads of the sources read, when some were given.
    QList<int> shownCounts;
    bool pending = false;
    int calls = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageRefresh::Changes)
