// Navigation: the places the user leaves are recorded when the page or the search changes, and
// Back and Forward restore them.
#include "Model/AppModel.h"

#include "Model/Blanks.h"


AppModel::Place AppModel::here() const
{
    // No selection stands for the default Pane and a search of blanks for no query, so that equal
    // views make equal places.
    return {selection().value_or(Pane{}), Blanks::only(search()) ? QString() : search()};
}

void AppModel::setSelection(const std::optional<Pane> &value)
{
    // Copied before assign overwrites it, as the place to record is the one being left.
    const std::optional<Pane> old = selectionValue;
    assign(selectionValue, value, &AppModel::selectionChanged);
    // While step() restores a place nothing is recorded. Going from no selection to the default
    // Pane is no move either.
    if (stepping || old.value_or(Pane{}) == value.value_or(Pane{}))
        return;
    // The search went with the page being left.
    visit({old.value_or(Pane{}), here().query});
    // Cleared after the visit, because here() still had to read the query. The blank value makes
    // setSearch return early, so one page change records one place.
    if (!search().isEmpty())
        setSearch(QString());
}

void AppModel::setSearch(const QString &value)
{
    const QString old = searchValue;
    assign(searchValue, value, &AppModel::searchChanged);
    // Only the start of a search is a place: editing or clearing one under way is not.
    if (stepping || !Blanks::only(old) || Blanks::only(value))
        return;
    // The place left is the page without a query. On Today, typing "t" records Today and "te"
    // records nothing; choosing People then records Today with "te", so Back passes through the
    // search first.
    visit({selection().value_or(Pane{}), QString()});
}

void AppModel::visit(const Place &place)
{
    Places next = history();
    next.visit(place);
    setHistory(next);
}

bool AppModel::canGoBack() const
{
    return history().previous(here()).has_value();
}

bool AppModel::canGoForward() const
{
    return history().next(here()).has_value();
}

void AppModel::goBack()
{
    step(true);
}

void AppModel::goForward()
{
    step(false);
}

void AppModel::step(bool back)
{
    // Taken before the setters below run, since here() reads the live selection and search.
    const Place from = here();
    Places next = history();
    const std::optional<Place> to = back ? next.goBack(from) : next.goForward(from);
    // The history is stored even when there turns out to be nowhere to go.
    setHistory(next);
    if (!to)
        return;
    // The flag has to cover both setters. Without it setSelection would record the place being
    // left as a new visit and clear the search, and setSearch could record another.
    stepping = true;
    setSelection(to->pane);
    setSearch(to->query);
    stepping = false;
}

std::optional<QString> AppModel::backName() const
{
    const std::optional<Place> place = history().previous(here());
    return place ? std::optional(name(*place)) : std::nullopt;
}

std::optional<QString> AppModel::forwardName() const
{
    const std::optional<Place> place = history().next(here());
    return place ? std::optional(name(*place)) : std::nullopt;
}

QString AppModel::name(const Place &place) const
{
    // A query outranks the page it was typed on, so a search for tea on Today is named by its
    // words, not as Today.
    if (!place.query.isEmpty())
        return QStringLiteral("Search \u201C") + place.query + QStringLiteral("\u201D");
    switch (place.pane.kind) {
    case Pane::Kind::person: {
        // Names are looked up when asked for, not kept with the place, so a person no longer in
        // the index falls back to the general word, as a missing project does below.
        const std::optional<Item> item = index().item(place.pane.id);
        return item ? item->title : QStringLiteral("People");
    }
    case Pane::Kind::app: return appName(place.pane.source);
    case Pane::Kind::project: {
        const auto found = std::find_if(projects().cbegin(), projects().cend(),
                                        [&](const Project &project) { return project.id == place.pane.id; });
        return found != projects().cend() ? found->name : QStringLiteral("Project");
    }
    case Pane::Kind::home: return QStringLiteral("Home");
    case Pane::Kind::today: return QStringLiteral("Today");
    case Pane::Kind::tomorrow: return QStringLiteral("Tomorrow");
    case Pane::Kind::comingUp: return QStringLiteral("Coming up");
    case Pane::Kind::stream: return QStringLiteral("Stream");
    case Pane::Kind::people: return QStringLiteral("People");
    case Pane::Kind::saves: return QStringLiteral("Saves");
    case Pane::Kind::inbox: return QStringLiteral("Inbox");
    case Pane::Kind::connections: return QStringLiteral("Connections");
    case Pane::Kind::settings: return QStringLiteral("Settings");
    case Pane::Kind::plans: return QStringLiteral("Plans");
    }
    // Reached only by a kind that has no case above.
    return QString();
}
