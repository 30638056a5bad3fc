/*
 * Works out an add line's look in one pass, with `ai` first because asking, busy and the symbol
 * build on it.
 */
#include "Views/AddLine/AddLineLook.h"

#include "Model/AddLine.h"
#include "Model/Ask/AskBox.h"
#include "Model/Blanks.h"
#include "Model/QuickAdder.h"

AddLineLook AddLineLook::of(const AskBox &ask, const QuickAdder &adder, AddLine &line, const std::optional<Project> &project)
{
    AddLineLook look;
    look.ai = !project && ask.offered();
    look.blank = Blanks::only(line.text());
    look.asking = line.asking(ask, look.ai);
    look.busy = look.ai && ask.busy();
    // The Ask button goes away while an answer is being written; the Add button needs text the
    // adder can plan.
    look.offered = look.asking ? !look.busy : line.plan(adder).has_value();
    look.button = look.asking ? QStringLiteral("Ask") : QStringLiteral("Add");
    look.enabled = !line.saving();
    look.conversation = !ask.turns().isEmpty();
    look.symbol = look.ai ? QStringLiteral("sparkles") : QStringLiteral("plus.circle.fill");
    return look;
}
