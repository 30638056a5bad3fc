// The titles of places, as the window and Back and Forward name them.
#include "Model/AppModel.h"

#include "Index/Index.h"
#include "Model/ProjectBook.h"

// Turns a place into the words shown for it. A search is titled by its quoted query, whatever the
// pane; otherwise the pane decides. Person and project panes look up the current title by id, in
// the index or the project book, and fall back to a general word when the id finds nothing. The
// other panes have a fixed title or, for an app, the name of its source.
QString AppModel::name(const Place &place) const
{
    if (!place.query.isEmpty())
        return QStringLiteral("Search \u201C") + place.query + QStringLiteral("\u201D");
    switch (place.pane.kind) {
    case Pane::Kind::person: {
        const std::optional<Item> item = index().item(place.pane.id);
        return item ? item->title : QStringLiteral("People");
    }
    case Pane::Kind::app: return appName(place.pane.source);
    case Pane::Kind::project: {
        const ProjectBook::Projects &projects = book->projects();
        const auto found = std::find_if(projects.cbegin(), projects.cend(),
                                        [&](const Project &project) { return project.id == place.pane.id; });
        return found != projects.cend() ? found->name : QStringLiteral("Project");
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
    // The switch has no default, so a kind without a case ends here with an empty title.
    return QString();
}
