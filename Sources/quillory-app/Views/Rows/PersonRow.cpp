/*
 * Treats an empty snippet as no second line, and opens a person by selecting their pane and then
 * clearing the search.
 */
#include "Views/Rows/PersonRow.h"

#include "Model/Navigation.h"

std::optional<QString> PersonRow::secondLine() const
{
    if (person.snippet.isEmpty())
        return std::nullopt;
    return person.snippet;
}

void PersonRow::open(Navigation &navigation) const
{
    navigation.setSelection(Pane::person(person.id));
    navigation.setSearch(QString());
}
