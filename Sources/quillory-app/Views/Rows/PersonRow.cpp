#include "Views/Rows/PersonRow.h"

#include "Model/AppModel.h"

std::optional<QString> PersonRow::secondLine() const
{
    if (person.snippet.isEmpty())
        return std::nullopt;
    return person.snippet;
}

void PersonRow::open(AppModel &model) const
{
    model.setSelection(Pane::person(person.id));
    model.setSearch(QString());
}
