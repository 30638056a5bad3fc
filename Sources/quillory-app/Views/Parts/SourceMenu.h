#pragma once

#include "Model/Source.h"
#include "Views/Parts/MenuEntry.h"

#include <QPointer>

class AppModel;

// The per-app menu of one source app, for the sidebar's apps, the Connections page, the Home
// counts and the add line's chips: the caller puts the entries into a menu of its own, read
// again each time it shows.
class SourceMenu {
public:
    SourceMenu(AppModel &model, Source source);

    QList<MenuEntry> entries() const;

private:
    QPointer<AppModel> model;
    Source source;
};

// The short form of the per-app menu: read again and switch on or off.
class SourceMenuTail {
public:
    SourceMenuTail(AppModel &model, Source source);

    QList<MenuEntry> entries() const;
    // "Read again": a task of the model, so it runs to its end after the menu has closed.
    static std::function<void()> readingAgain(const QPointer<AppModel> &model, Source source);

private:
    QPointer<AppModel> model;
    Source source;
};
