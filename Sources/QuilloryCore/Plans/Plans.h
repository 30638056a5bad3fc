#pragma once

#include "Index/Project.h"
#include "Model/Item.h"
#include "Plans/Plan.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Plans {

// The largest plan size that may run without review.
inline constexpr int smallJob = 20;
// The most items one plan may change inside apps before it counts as a runaway.
inline constexpr int runawayItems = 200;
// The largest share of one app's items one plan may change before it counts as a runaway.
inline constexpr double runawayShare = 0.25;
// Steps the runner runs between two saves of a running plan.
inline constexpr int chunk = 25;
// The Notes folder and Reminders list plans move things into.
inline const QString archive = QStringLiteral("Archive");

// Items per app in the index, as the runaway test weighs them.
using Counts = QHash<Source, int>;

// A draft that puts every given item into the project, members or not.
Plan addToProject(const QList<Item> &items, const Project &project, const QString &by);
// A draft that copies each sticky and TextEdit file among items into a new note in the Notes
// folder, in the given order; locked ones and items of other apps are left out. Never fails: a
// list with nothing to copy gives a plan without steps.
Plan copyToNotes(const QList<Item> &items, const QString &folder, const QString &by);
// A draft that moves the unlocked notes not yet in the folder into it.
Plan gather(const QList<Item> &items, const QString &folder, const QString &by);
// A draft that moves the unlocked reminders into the list, leaving archived ones where they are.
Plan gatherReminders(const QList<Item> &items, const QString &list, const QString &by);
// A draft that moves finished reminders outside the archive list into it.
Plan archiveFinished(const QList<Item> &items, const QString &by);
// A draft with one merge per group of duplicates: the newest note stays, the rest go to Archive.
Plan mergeDuplicates(const QList<Item> &items, const QString &by);

// Unlocked, titled items grouped by their normalised, lower-cased title; each group of two or
// more newest first (undated last, ties in input order), the groups ordered by their first
// title as the file manager orders names.
QList<QList<Item>> duplicates(const QList<Item> &items);
// Whether two of the titles of unlocked items would make a group of duplicates.
bool shareATitle(const QStringList &titles);
// NFC, no-break spaces as spaces, every run of white space and line breaks as one space,
// nothing at either end.
QString normalized(const QString &text);
// "n singular" for 1, "n plural" otherwise.
QString count(qint64 n, const QString &singular, const QString &plural);

// Why the plan changes too much at once, or none.
std::optional<QString> runaway(const Plan &plan, const Counts &counts);
// Whether the plan may run without review.
bool runsOnItsOwn(const Plan &plan, bool smallJobs, const Counts &counts);
// Whether source arrived word for word in into, spacing aside.
bool copied(const QString &source, const QString &into);
// The plain text a merge appends for one merged note; on names the day of the merge.
QString mergeText(const Item &item, const QString &on);
// The HTML body of a new note: the title in bold, then one block per line of text.
QString noteHTML(const QString &title, const QString &text);
// The text's lines as blocks after an empty line, to append to a note body.
QString appendHTML(const QString &text);
// Whether a note holds more than plain blocks and must not be rewritten.
bool rich(const QString &html, int attachments);

// The stored form: one compact JSON object with its keys in a fixed order, every "/" escaped,
// dates as seconds since 2001 that read back to the same double. Empty when the plan cannot
// be written as UTF-8.
QString encode(const Plan &plan);
// The plan a stored text holds; none when any key is missing, of the wrong type or names no
// case (only "ran" may be absent or null).
std::optional<Plan> decode(const QString &text);

} // namespace Plans
