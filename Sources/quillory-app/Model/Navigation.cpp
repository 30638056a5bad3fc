// Navigation: the places the user leaves are recorded when the page or the search changes, and
// Back and Forward restore them.
#include "Model/Navigation.h"

#include "Model/Blanks.h"

Navigation::Navigation(Namer namer, QObject *parent) : QObject(parent), name(std::move(namer)) {}

Place Navigation::here() const
{
    return {selection().value_or(Pane{}), Blanks::only(search()) ? QString() : search()};
}

void Navigation::setSelection(const std::optional<Pane> &value)
{
    const std::optional<Pane> old = selectionValue;
    assignObserved(*this, selectionValue, value, &Navigation::selectionChanged);
    if (stepping || old.value_or(Pane{}) == value.value_or(Pane{}))
        return;
    // The search went with the page being left.
    visit({old.value_or(Pane{}), here().query});
    if (!search().isEmpty())
        setSearch(QString());
}

void Navigation::setSearch(const QString &value)
{
    const QString old = searchValue;
    assignObserved(*this, searchValue, value, &Navigation::searchChanged);
    // Only the start of a search is a place: editing or clearing one under way is not.
    if (stepping || !Blanks::only(old) || Blanks::only(value))
        return;
    visit({selection().value_or(Pane{}), QString()});
}

void Navigation::visit(const Place &place)
{
    Places next = history();
    next.visit(place);
    setHistory(next);
}

bool Navigation::canGoBack() const
{
    return history().previous(here()).has_value();
}

bool Navigation::canGoForward() const
{
    return history().next(here()).has_value();
}

void Navigation::goBack()
{
    step(true);
}

void Navigation::goForward()
{
    step(false);
}

void Navigation::step(bool back)
{
    const Place from = here();
    Places next = history();
    const std::optional<Place> to = back ? next.goBack(from) : next.goForward(from);
    setHistory(next);
    if (!to)
        return;
    stepping = true;
    setSelection(to->pane);
    setSearch(to->query);
    stepping = false;
}

std::optional<QString> Navigation::backName() const
{
    const std::optional<Place> place = history().previous(here());
    return place ? std::optional(name(*place)) : std::nullopt;
}

std::optional<QString> Navigation::forwardName() const
{
    const std::optional<Place> place = history().next(here());
    return place ? std::optional(name(*place)) : std::nullopt;
}

#include "moc_Navigation.cpp"
