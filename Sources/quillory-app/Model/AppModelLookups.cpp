// What pages look up in the index through the model, so that no page reaches the index itself.
#include "Model/AppModel.h"

std::optional<Item> AppModel::item(const QString &id) const
{
    return index().item(id);
}

QList<Item> AppModel::found(const QString &query, int limit) const
{
    return visible(index().searchWithGuests(query, limit));
}

QList<Item> AppModel::searched(const QString &query, int limit) const
{
    return visible(index().search(query, limit));
}

QList<Item> AppModel::eventsBetween(Date from, Date until) const
{
    return visible(index().events(from, until));
}

QList<Item> AppModel::itemsOfKind(Source source, const QString &kind) const
{
    return visible(index().items(source, kind));
}

int AppModel::undatedReminders() const
{
    return index().openRemindersWithoutDate();
}
