/*
 * Turns a plan into the English shown about it: a status line chosen by the plan's state, a
 * relative time, and an explanation of what running it does. The status line of a finished plan
 * gets its time through the relative-time function, with the caller handing in the present moment.
 * A state or step kind without a case of its own yields an empty string.
 */
#include "Model/PlanWords.h"

#include "Model/Author.h"
#include "Model/When.h"

#include <algorithm>

namespace {

const QString dot = QStringLiteral(" \u00b7 ");

QString items(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

} // namespace

// A draft is counted in plan.size() items, while running and stopped plans are counted in steps,
// as in "Stopped · 3 of 5 done".
QString PlanWords::line(const Plan &plan, Date now)
{
    const QString steps = QString::number(plan.steps.size());
    switch (plan.state) {
    case PlanState::draft:
        return QStringLiteral("Draft") + dot + items(plan.size()) + (plan.by == Author::you ? QString() : dot + QStringLiteral("by ") + plan.by);
    case PlanState::running:
        return QStringLiteral("Running") + dot + QString::number(plan.done()) + QStringLiteral(" of ") + steps;
    case PlanState::stopped:
        return QStringLiteral("Stopped") + dot + QString::number(plan.done()) + QStringLiteral(" of ") + steps + QStringLiteral(" done");
    case PlanState::done: {
        // Failed and skipped steps are counted together as left alone; with none of them that part
        // of the line is dropped.
        const auto leftAlone = std::count_if(plan.steps.cbegin(), plan.steps.cend(), [](const PlanStep &step) {
            return step.state == StepState::failed || step.state == StepState::skipped;
        });
        // A plan without a recorded run time falls back to when it was created.
        QString text = QStringLiteral("Ran ") + ago(plan.ran.value_or(plan.created), now);
        if (leftAlone > 0)
            text += dot + QString::number(leftAlone) + QStringLiteral(" left alone");
        return text;
    }
    case PlanState::undone:
        return QStringLiteral("Undone") + dot + QStringLiteral("nothing kept");
    case PlanState::cancelled:
        return QStringLiteral("Cancelled");
    }
    return {};
}

// Under 60 seconds, or a date after now, gives "just now". Minutes are cut, not rounded: 119
// seconds is "1 min ago" and 3599 is "59 min ago". From 3600 on it names the day and time.
QString PlanWords::ago(Date date, Date now)
{
    const double elapsed = now.since(date);
    if (elapsed < 60)
        return QStringLiteral("just now");
    if (elapsed < 3600)
        return QString::number(qint64(elapsed / 60)) + QStringLiteral(" min ago");
    QString day = When::day(date, now);
    // These three words are lowered because they follow "Ran " in the status line; other day texts
    // keep their capitals.
    if (day == QLatin1String("Today") || day == QLatin1String("Tomorrow") || day == QLatin1String("Yesterday"))
        day = day.toLower();
    return day + QStringLiteral(" at ") + When::time(date);
}

// Takes the first step's kind for the whole plan, so the text fits a plan whose steps are of one
// kind.
QString PlanWords::how(const Plan &plan)
{
    if (plan.steps.isEmpty())
        return {};
    switch (plan.steps.first().op) {
    case PlanOp::addToProject:
        return QStringLiteral("Only Quillory's own grouping changes. No app is touched.");
    case PlanOp::copyToNotes:
        return QStringLiteral("Each one is copied into Notes, read back and compared word for word. Only then does a text file "
                              "move to an Archive folder beside it; a sticky stays where it is. Nothing is deleted.");
    case PlanOp::moveToFolder:
        return QStringLiteral("Each note moves to one folder, made if it isn't there. Nothing else about the notes changes.");
    case PlanOp::archive:
        return QStringLiteral("Each finished reminder moves to an Archive list in its own account. Nothing is deleted.");
    case PlanOp::moveToList:
        return QStringLiteral("Each reminder moves to one list in its own account, made if it isn't there. Nothing else about "
                              "the reminders changes.");
    case PlanOp::merge:
        return QStringLiteral("The others' text goes into the newest note under a line saying where it came from, and the "
                              "note's old text is kept for Undo. The others move to Archive untouched. A note with a checklist, "
                              "a table or an attachment is left alone.");
    }
    return {};
}
