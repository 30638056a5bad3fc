/*
 * Turns an add line's state into the route row's shape and menu entries, and writes a menu choice
 * back to the line. It holds the line by reference and caches nothing, so the line must be alive
 * at every call.
 */
#include "Views/AddLine/AddRoute.h"

#include "Model/AddLine.h"
#include "Model/ProjectBook.h"
#include "Model/QuickAdder.h"

const QString AddRoute::goesTo = QStringLiteral("Goes to");
const QString AddRoute::askTitle = QStringLiteral("Ask");
const QString AddRoute::askTail = QStringLiteral("Answered on this Mac. Nothing leaves it.");

AddRoute::AddRoute(const AddLine::Parts &adds, AddLine &line, bool ai, std::optional<Project> project)
    : adds(adds), line(line), ai(ai), project(std::move(project))
{
}

// The order sets the precedence: Ask wins over a plan, and a plan over a flash, so a flash shows
// only while the line has no plan.
AddRoute::Look AddRoute::look() const
{
    Look look;
    if (line.asking(adds.ask, ai)) {
        look.shape = Shape::ask;
        return look;
    }
    if (const std::optional<QuickPlan> plan = line.plan(adds.adder)) {
        look.shape = Shape::dest;
        look.iconBundle = DestInfo::bundleID(plan->dest);
        look.preview = adds.adder.describe(*plan, adds.projects.mirrorPlace(plan->dest, project));
        return look;
    }
    look.shape = line.flash() ? Shape::flash : Shape::none;
    return look;
}

QString AddRoute::flash() const
{
    return line.flash().value_or(QString());
}

QList<AddRoute::Entry> AddRoute::menu() const
{
    QList<Entry> entries;
    if (ai) {
        entries.append({Entry::Kind::ask, askTitle, QStringLiteral("sparkles"), std::nullopt});
        entries.append(Entry{});
    }
    for (Dest dest : DestInfo::allCases())
        entries.append({Entry::Kind::dest, DestInfo::name(dest), QString(), dest});
    // The way back is offered only while there is a choice to undo.
    if (line.preset() || line.asks()) {
        entries.append(Entry{});
        entries.append({Entry::Kind::pick, QStringLiteral("Let Quillory pick"), QString(), std::nullopt});
    }
    return entries;
}

void AddRoute::choose(const Entry &entry) const
{
    switch (entry.kind) {
    case Entry::Kind::ask:
        line.setAsks(true);
        break;
    case Entry::Kind::dest:
        line.setPreset(entry.dest);
        // look() tests for Ask first, so an earlier Ask choice has to be switched off or it would
        // hide the destination.
        line.setAsks(false);
        break;
    case Entry::Kind::pick:
        line.setPreset(std::nullopt);
        line.setAsks(std::nullopt);
        break;
    case Entry::Kind::divider:
        break;
    }
}
