/*
 * Decides what a typed line becomes and carries it out. asking() chooses between Ask and an add,
 * plan() gives the views a preview of the add, and save() does the work on Return, taking the same
 * choice through asking(). An add runs as a task that may outlive the line, with the saving flag
 * keeping a second one from starting meanwhile. Cached answers in asking() and plan() only spare
 * repeated reading; save() reads the plan afresh.
 */
#include "Model/AddLine.h"

#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/Asking.h"
#include "Model/Blanks.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/QuickAdder.h"

#include <QPointer>

// An open search covers the home pane, so home with a query does not count.
bool AppModel::onHome() const
{
    const Place place = nav->here();
    return place.query.isEmpty() && place.pane.kind == Pane::Kind::home;
}

void AddLine::setText(const QString &value)
{
    assignObserved(*this, textValue, value, &AddLine::textChanged);
    if (value.isEmpty()) {
        setPreset(std::nullopt);
        setAsks(std::nullopt);
    }
}

bool AddLine::asking(const AskBox &ask, bool ai) const
{
    if (!ai || Blanks::only(text()))
        return false;
    // The user's forced choice wins over the question test, but not over the checks above: a blank
    // line, or one where Ask is not offered, never asks.
    if (asks())
        return *asks();
    // The line and its route row both ask on every key; the test reads only the text and
    // whether a conversation is open, so its last answer serves while those stay.
    const bool conversation = !ask.turns().isEmpty();
    // Both inputs of the test are the cache key; a further input to isQuestion() would have to
    // join it, or old answers would be served.
    if (!question || question->text != text() || question->conversation != conversation)
        question = Question{text(), conversation, Asking::isQuestion(text(), conversation)};
    return question->question;
}

std::optional<QuickPlan> AddLine::plan(const QuickAdder &adder)
{
    // A reading that gave no plan is remembered too, since planned is set even when the plan in it
    // is empty.
    if (planned && planned->adder == &adder && planned->text == text() && planned->preset == preset())
        return planned->plan;
    // One reset is queued when the cache is first filled. A changed text replaces the reading but
    // finds planned still set, so no second reset is queued, and the pending one clears whichever
    // reading is there. With the line as context object, the reset is dropped if the line is
    // deleted.
    if (!planned) {
        // What the reading depends on beyond the line (the clock, the plain destination) may
        // change once control is back in the event loop.
        QMetaObject::invokeMethod(this, [this] { planned.reset(); }, Qt::QueuedConnection);
    }
    planned = Planned{&adder, text(), preset(), adder.plan(text(), preset())};
    return planned->plan;
}

QString AddLine::placeholder(bool ai, const std::optional<Project> &project) const
{
    if (preset()) {
        switch (*preset()) {
        case Dest::reminders: return QStringLiteral("A reminder: what, and when");
        case Dest::calendar: return QStringLiteral("An event: what, and when");
        case Dest::notes: return QStringLiteral("A note");
        case Dest::sticky: return QStringLiteral("A sticky");
        case Dest::readingList: return QStringLiteral("A link to read later");
        case Dest::board: return QStringLiteral("A new Freeform board: its name");
        case Dest::journal: return QStringLiteral("A journal entry");
        }
    }
    // A forced destination has already returned its own text, so the project's hint shows only
    // without one.
    if (project)
        return QStringLiteral("Add to ") + project->name + QStringLiteral(": a reminder, an event, a note, a link");
    return ai ? QStringLiteral("Add or ask anything") : QStringLiteral("Add anything");
}

QString AddLine::confirmation(const QuickAdder &adder, const QuickPlan &plan, const std::optional<QString> &place,
                              const std::optional<Project> &project, const QString &id)
{
    if (plan.dest == Dest::journal)
        return QStringLiteral("Save it in Journal's window");
    QString text = QStringLiteral("Added to ") + adder.describe(plan, place);
    // With a place already named, the project is just "the project"; without one, "Added to
    // Reminders" becomes "Added to Reminders and Garden". An empty id leaves the project out, as
    // save() cannot link such an item to it.
    if (project && !id.isEmpty())
        text += place ? QStringLiteral(" and the project") : QStringLiteral(" and ") + project->name;
    return text;
}

void AddLine::save(const Parts &parts, bool ai, std::optional<Project> project)
{
    if (asking(parts.ask, ai)) {
        // When Ask does not take the text, it stays in the line.
        if (parts.ask.send(text()))
            setText(QString());
        return;
    }
    // Read at the moment of saving rather than taken from the cache, so times relative to now are
    // current.
    const std::optional<QuickPlan> plan = parts.adder.plan(text(), preset());
    if (!plan || saving())
        return;
    setSaving(true);
    const QString saved = text();
    // The line is held weakly because it may be deleted during the write. Parts is copied but
    // holds references, so the box, queue, book and adder must outlive the task.
    parts.tasks.start([line = QPointer<AddLine>(this), parts, plan = *plan, project = std::move(project), saved]() -> MainTask {
        const std::optional<QString> place = parts.projects.mirrorPlace(plan.dest, project);
        QCoro::Task<std::optional<QString>> adding = parts.adder.addItem(plan, project);
        // No id means the add failed; an empty id means it was made but the app gave no id.
        const std::optional<QString> id = co_await std::move(adding);
        // Cleared before the result is looked at, so a failed add does not leave the line locked.
        if (line)
            line->setSaving(false);
        // The failure's sentence is already in the problem banner; the line stays for a retry.
        if (!id)
            co_return;
        // Linking to the project comes before the check for the line, so it happens even if the
        // line's view is gone.
        if (project && !id->isEmpty()) {
            if (const std::optional<Source> source = DestInfo::source(plan.dest))
                parts.projects.addNew(*id, *source, plan.title, project->id);
        }
        if (!line)
            co_return;
        const QString shown = confirmation(parts.adder, plan, place, project, *id);
        line->setFlash(shown);
        // What was typed while the add was written stays.
        if (line->text() == saved)
            line->setText(QString());
        co_await Tasks::sleep(flashSeconds);
        // The line may have gone during the sleep, and a different confirmation from a later add
        // must keep its own time.
        if (line && line->flash() == shown)
            line->setFlash(std::nullopt);
    });
}

#include "moc_AddLine.cpp"
