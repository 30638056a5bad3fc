#pragma once

#include "Model/Item.h"
#include "Plans/PlanScripts.h"

#include <QString>

#include <qcoro/qcorotask.h>

// What the plan steps and their undo share: how an item's id names it in its app, how a Notes
// script is run, and where the text a copy takes comes from.
namespace PlanActions {

// A file's name between curly quotes, as sentences name it.
QString quoted(const QString &path);
// The system's reason for the last failed call (errno), as the end of a sentence.
QString reason();

// The part of an item id after its first colon (the whole id when it has none): a note's Notes
// id, a reminder's store identifier.
QString appKey(const QString &id);
// Runs a Notes script through the script runner, with its time-out.
QCoro::Task<QString> perform(PlanScripts::Run run);
// The note's attachment count and HTML body; throws Skip when Notes answers anything else.
QCoro::Task<PlanScripts::Parts> readNote(QString noteID);
// The whole text a copy into Notes takes: a text file as it is on disk now, a sticky from its
// package, else (a file that is gone) the body the index keeps, or the title when that is empty.
// Throws a sentence when the file is there but cannot be read as text.
QString copiedText(const Item &item);

}
