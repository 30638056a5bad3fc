#include "Views/Rows/PersonRow.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"

std::optional<QString> PersonRow::secondLine() const
{
    if (person.snippet.isEmpty())
        return std::nullopt;
    return person.snippet;
}

void PersonRow::open(AppModel &model) const
{
    model.navigation().setSelection(Pane::person(person.id));
    model.navigation().setSearch(QString());
}
