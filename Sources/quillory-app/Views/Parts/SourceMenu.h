#pragma once

#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"

class ItemActions;
class Navigation;
class SourceControl;
class SourceStatus;
class TaskQueue;

// The per-app menu of one source app, for the sidebar's apps, the Connections page, the Home
// counts and the add line's chips: the caller puts the entries into a menu of its own, read
// again each time it shows.
class SourceMenu {
public:
    struct Parts {
        SourceControl &control;
        const SourceStatus &sources;
        Navigation &navigation;
        ItemActions &actions;
        TaskQueue &tasks;
    };

    SourceMenu(const Parts &parts, Source source);

    QList<MenuEntry> entries() const;

private:
    Parts parts;
    Source source;
};

// The short form of the per-app menu: read again and switch on or off.
class SourceMenuTail {
public:
    SourceMenuTail(SourceControl &control, const SourceStatus &sources, TaskQueue &tasks, Source source);

    QList<MenuEntry> entries() const;
    // "Read again": a task of the queue, so it runs to its end after the menu has closed.
    static std::function<void()> readingAgain(SourceControl &control, TaskQueue &tasks, Source source);
    // Switching the app on or off, a task of the queue in the same way.
    static std::function<void()> connecting(SourceControl &control, TaskQueue &tasks, Source source, bool on);

private:
    SourceControl &control;
    const SourceStatus &sources;
    TaskQueue &tasks;
    Source source;
};
