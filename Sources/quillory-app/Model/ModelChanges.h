#pragma once

#include "Date.h"
#include "Model/ContentChange.h"
#include "Model/Source.h"

#include <QFlags>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <initializer_list>

// The model's changes in the groups the pages follow. The model files each observed value of
// itself and its parts under its group once, at start-up; a page follows the groups it shows
// through its refresh and never names a value of the model itself.
class ModelChanges final : public QObject {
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
    // How far a change reaches within its group.
    enum class Scope : quint8 {
        // It may alter anything the group shows.
        whole,
        // It names its sources (the revision's note, a source's count, access or read): a page
        // that shows others can tell it passed it by.
        bySource,
    };

    // What a refresh reads to tell whether a change alters what it shows.
    struct Reads {
        // The start of today in the display zone.
        std::function<Date()> today;
        std::function<Date()> now;
        // What the latest revision of the index changed.
        std::function<ContentChange()> lastChange;
        // The count (-1 when none), access and whether it is being read, of a source.
        std::function<std::array<int, 3>(Source)> status;
    };

    // How long a hold keeps what changed from being drawn: a frame.
    static constexpr int holdMilliseconds = 16;

    explicit ModelChanges(Reads reads);

    // Files the signals under the group.
    template <class Sender>
    void follow(Change change, Scope scope, const Sender &sender, std::initializer_list<void (Sender::*)()> notices)
    {
        for (auto notice : notices)
            connect(&sender, notice, this, [this, change, scope] { emit changed(change, scope); });
    }

    Date today() const { return reads.today(); }
    Date now() const { return reads.now(); }
    ContentChange lastChange() const { return reads.lastChange(); }
    std::array<int, 3> status(Source source) const { return reads.status(source); }

    // Keeps the pages from drawing what changes for a frame, counted from the first hold of a
    // run of them. An agent's calls come one right after another, each answered before the
    // event loop turns again: what they change is drawn once, a frame on, and the next call is
    // not kept waiting by a redraw of the page in between.
    void hold();
    bool held() const { return holding.isActive(); }

signals:
    void changed(ModelChanges::Change change, ModelChanges::Scope scope);
    // The hold is over: what was kept back may be drawn.
    void released();

private:
    Reads reads;
    QTimer holding;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ModelChanges::Changes)
