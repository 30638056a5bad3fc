#pragma once

#include "Model/Source.h"

#include <QHashFunctions>
#include <QString>

// A page of the main window. The person, app and project pages carry what they show: the
// person's item id, the source, the project id.
struct Pane {
    enum class Kind : quint8 { home, today, tomorrow, comingUp, stream, people, saves, inbox, person, app, connections, settings, project, plans };

    Kind kind = Kind::home;
    // The item id of a person page or the id of a project page; empty otherwise.
    QString id;
    // The source of an app page; unused otherwise.
    Source source = Source::calendar;

    static Pane person(const QString &itemID) { return {Kind::person, itemID, Source::calendar}; }
    static Pane app(Source source) { return {Kind::app, QString(), source}; }
    static Pane project(const QString &projectID) { return {Kind::project, projectID, Source::calendar}; }

    bool operator==(const Pane &other) const
    {
        return kind == other.kind && (kind != Kind::app || source == other.source) && id == other.id;
    }
};

size_t qHash(const Pane &pane, size_t seed = 0) noexcept;
