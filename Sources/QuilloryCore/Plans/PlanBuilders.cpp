// The builders: each picks the items its kind of plan changes and words the plan and its steps
// for review. They read and write nothing.
#include "Plans/Plans.h"

#include "Clock.h"
#include "NameOrder.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace {

const QString arrow = QStringLiteral(" \u25B8 ");
// Both places are built from arrow at start-up, so arrow has to stay defined above them.
const QString notesPlace = QStringLiteral("Notes") + arrow;
const QString remindersPlace = QStringLiteral("Reminders") + arrow;

QString newPlanID()
{
    return QStringLiteral("plan:") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

Plan draft(const QString &title, const QString &by, const QList<PlanStep> &steps)
{
    // The creation time comes from Clock, not straight from the system, so it follows whatever
    // clock is current.
    return Plan::make(newPlanID(), title, by, Clock::current().now(), steps);
}

// What makes two titles the same note's, for duplicates; none for an untitled item.
std::optional<QString> titleKey(const QString &title)
{
    // Without this, all untitled items would share the empty key and count as duplicates of each
    // other.
    if (title.isEmpty())
        return std::nullopt;
    // Spacing and case do not tell titles apart: "Shopping  List" and "shopping list" share a key.
    return Plans::normalized(title).toLower();
}

} // namespace

QString Plans::count(qint64 n, const QString &singular, const QString &plural)
{
    // Zero takes the plural, so an empty plan reads "0 notes".
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? singular : plural);
}

QString Plans::normalized(const QString &text)
{
    // simplified() splits at exactly the Unicode white space and line breaks, no-break space
    // included, and joins with single spaces.
    return text.normalized(QString::NormalizationForm_C).replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
}

// Gathers items by title key into groups of two or more, each with its latest modified item first.
// Locked and untitled items are left out. The order inside a group matters: mergeDuplicates keeps
// the first item and merges the rest into it.
QList<QList<Item>> Plans::duplicates(const QList<Item> &items)
{
    QList<QList<Item>> groups;
    QHash<QString, qsizetype> groupOf;
    for (const Item &item : items) {
        const std::optional<QString> key = titleKey(item.title);
        if (item.locked() || !key)
            continue;
        const auto found = groupOf.constFind(*key);
        if (found == groupOf.cend()) {
            // The map holds positions in the list, not references, because appending can move the
            // groups. The size before the append is the new group's position.
            groupOf.insert(*key, groups.size());
            groups.append({item});
        } else {
            groups[*found].append(item);
        }
    }
    // This shifts positions, so groupOf must not be used from here on.
    groups.removeIf([](const QList<Item> &group) { return group.size() < 2; });
    for (QList<Item> &group : groups) {
        std::stable_sort(group.begin(), group.end(), [](const Item &a, const Item &b) {
            // Newest first, with undated items after all dated ones. Items that tie keep their
            // input order, as the sort is stable.
            return a.modified && (!b.modified || b.modified->seconds < a.modified->seconds);
        });
    }
    const QCollator collator = NameOrder::collator();
    // Groups are ordered by the title of their first item, so this has to follow the sort inside
    // the groups.
    std::stable_sort(groups.begin(), groups.end(), [&](const QList<Item> &a, const QList<Item> &b) {
        return collator.compare(a.first().title, b.first().title) < 0;
    });
    return groups;
}

// Uses the same key as duplicates, so both agree on what a shared title is, and stops at the first
// repeat.
bool Plans::shareATitle(const QStringList &titles)
{
    QSet<QString> seen;
    for (const QString &title : titles) {
        const std::optional<QString> key = titleKey(title);
        if (!key)
            continue;
        if (seen.contains(*key))
            return true;
        seen.insert(*key);
    }
    return false;
}

// Makes one step for every item, whatever its source. The step shows the project's name but
// targets its id.
Plan Plans::addToProject(const QList<Item> &items, const Project &project, const QString &by)
{
    QList<PlanStep> steps;
    for (const Item &item : items) {
        // An item outside any container shows its app's name as the place it comes from.
        const QString before = item.container.isEmpty() ? appName(item.source) : item.container;
        steps.append(PlanStep::make(PlanOp::addToProject, item.id, {}, item.source, item.title, before, project.name, project.id));
    }
    return draft(QStringLiteral("Add ") + QString::number(items.size()) + QStringLiteral(" to ") + project.name, by, steps);
}

Plan Plans::copyToNotes(const QList<Item> &items, const QString &folder, const QString &by)
{
    QList<PlanStep> steps;
    for (const Item &item : items) {
        const bool sticky = item.source == Source::stickies;
        // Only unlocked stickies and TextEdit files are copied; the rest are dropped without a
        // step.
        if ((!sticky && item.source != Source::textedit) || item.locked())
            continue;
        const QString app = appName(item.source);
        // A container named like the app would show the same name twice, so it is left out.
        const QString before = item.container.isEmpty() || item.container == app ? app : app + arrow + item.container;
        const QString after = notesPlace + folder + QStringLiteral("; ") +
                              (sticky ? QStringLiteral("the sticky stays") : QStringLiteral("the file to Archive"));
        steps.append(PlanStep::make(PlanOp::copyToNotes, item.id, {}, item.source, item.title, before, after, folder));
    }
    // Counts the steps, not the items passed in: five items with two of them locked or from other
    // apps read "Copy 3".
    return draft(QStringLiteral("Copy ") + QString::number(steps.size()) + QStringLiteral(" into ") + notesPlace + folder, by, steps);
}

Plan Plans::gather(const QList<Item> &items, const QString &folder, const QString &by)
{
    QList<PlanStep> steps;
    for (const Item &item : items) {
        // Notes already in the folder need no move, so running gather on an already gathered list
        // gives a draft with no steps.
        if (item.source != Source::notes || item.locked() || item.container == folder)
            continue;
        steps.append(PlanStep::make(PlanOp::moveToFolder, item.id, {}, Source::notes, item.title,
                                    notesPlace + item.container, notesPlace + folder, folder));
    }
    return draft(QStringLiteral("Gather ") + count(steps.size(), QStringLiteral("note"), QStringLiteral("notes")) +
                     QStringLiteral(" into ") + folder,
                 by, steps);
}

Plan Plans::gatherReminders(const QList<Item> &items, const QString &list, const QString &by)
{
    QList<PlanStep> steps;
    for (const Item &item : items) {
        // Reminders in the archive list stay there, so gathering does not bring back what
        // archiveFinished put away.
        if (item.source != Source::reminders || item.locked() || item.container == list || item.container == archive)
            continue;
        steps.append(PlanStep::make(PlanOp::moveToList, item.id, {}, Source::reminders, item.title,
                                    remindersPlace + item.container, remindersPlace + list, list));
    }
    return draft(QStringLiteral("Gather ") + count(steps.size(), QStringLiteral("reminder"), QStringLiteral("reminders")) +
                     QStringLiteral(" into ") + list,
                 by, steps);
}

Plan Plans::archiveFinished(const QList<Item> &items, const QString &by)
{
    QList<PlanStep> steps;
    for (const Item &item : items) {
        // Takes only reminders marked done and not yet in the archive list, so a second run over
        // the updated items adds no steps for them.
        if (item.source != Source::reminders || !item.done || item.container == archive)
            continue;
        steps.append(PlanStep::make(PlanOp::archive, item.id, {}, Source::reminders, item.title,
                                    remindersPlace + item.container, remindersPlace + archive, archive));
    }
    return draft(QStringLiteral("Archive ") +
                     count(steps.size(), QStringLiteral("finished reminder"), QStringLiteral("finished reminders")),
                 by, steps);
}

// Makes one step per group from duplicates: the step's item is the survivor and its others are the
// notes merged into it. The items should all be notes, as the steps are filed under Notes and
// worded for them.
Plan Plans::mergeDuplicates(const QList<Item> &items, const QString &by)
{
    QList<PlanStep> steps;
    for (const QList<Item> &group : duplicates(items)) {
        const Item &survivor = group.first();
        QStringList others;
        // Starts at 1 because item 0 is the survivor.
        for (qsizetype i = 1; i < group.size(); ++i)
            others.append(group[i].id);
        // The two texts count differently: for a group of three, before says 3 notes and after
        // says 2 go to the archive.
        const QString before = QString::number(group.size()) + QStringLiteral(" notes called \u201C") + survivor.title + QStringLiteral("\u201D");
        const QString after = QStringLiteral("One note in ") + survivor.container + QStringLiteral("; ") +
                              QString::number(others.size()) + QStringLiteral(" to ") + archive;
        steps.append(PlanStep::make(PlanOp::merge, survivor.id, others, Source::notes, survivor.title, before, after, archive));
    }
    // Counts groups, not notes; Plan::size gives the number of notes.
    return draft(QStringLiteral("Merge ") + count(steps.size(), QStringLiteral("set"), QStringLiteral("sets")) +
                     QStringLiteral(" of duplicate notes"),
                 by, steps);
}
