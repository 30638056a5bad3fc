#include "Views/AddLine/AddLineLook.h"

#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/Blanks.h"

AddLineLook AddLineLook::of(AppModel &model, AddLine &line, const std::optional<Project> &project)
{
    AddLineLook look;
    const AskBox &box = model.ask();
    look.ai = !project && box.offered();
    look.blank = Blanks::only(line.text());
    look.asking = line.asking(model.ask(), look.ai);
    look.busy = look.ai && box.busy();
    look.offered = look.asking ? !look.busy : line.plan(model.adder()).has_value();
    look.button = look.asking ? QStringLiteral("Ask") : QStringLiteral("Add");
    look.enabled = !line.saving();
    look.conversation = !box.turns().isEmpty();
    look.symbol = look.ai ? QStringLiteral("sparkles") : QStringLiteral("plus.circle.fill");
    return look;
}
