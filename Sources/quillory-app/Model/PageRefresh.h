#pragma once

#include "Date.h"
#include "Model/ModelChanges.h"
#include "Model/Source.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

// Redraws a page once per turn of the event loop, however many of the model changes it follows
// arrive in that turn: a recount of every source, a private mark or a launch each end in one
// call of the page. A page names the groups of changes that alter what it shows, and the sources
// it shows items of: a change of the index that touched none of them calls nothing. The clock's
// 15 s tick belongs to no group: texts worked out from the time follow the minute, and rows that
// only repaint their times follow the tick itself.
class PageRefresh final : public QObject {
    Q_OBJECT

public:
    using Change = ModelChanges::Change;
    using Changes = ModelChanges::Changes;

    // Calls `view` for the changes named, the object being the page's own child.
    PageRefresh(ModelChanges &notices, Changes changes, std::function<void()> view, QObject *parent);

    // Calls `notice` at once on each change of the groups named, for a view-model that passes its
    // changes on to the refresh of whoever draws it: nothing is folded or narrowed to sources,
    // and the day and the minute, which need a refresh to tell, are left out.
    static void forward(ModelChanges &notices, Changes changes, QObject *context, const std::function<void()> &notice);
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

    // Asks for one call of the view in the next turn of the event loop, or when the changes'
    // hold ends while one is on; asks before it runs fold into it.
    void request();
    // How often the view was called.
    int runs() const { return calls; }

signals:
    // After each call of the view.
    void ran();

private:
    void run();
    void notice(Change change, ModelChanges::Scope scope);
    void checkDay();
    void checkMinute();
    void checkContent();
    void checkCounts();
    // What the counts group shows of the sources read.
    QList<int> countsShown() const;

    QPointer<ModelChanges> notices;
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
