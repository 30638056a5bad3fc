#pragma once

#include "Model/Item.h"

#include <QString>
#include <QStringList>

// Sample items for tests.
namespace ItemFactory {

// An item with the id "<source key>:<key>", the title and the body; every other field empty.
Item item(Source source, const QString &key, const QString &title = QString(), const QString &body = QString());

// An item with every field set to a distinct value, dates with fractions, two handles and two
// attached files, so a round trip through any stored form shows a field that is lost.
Item full(Source source, const QString &key);

// The ids of the items, in order: what most list checks compare.
QStringList ids(const QList<Item> &items);

} // namespace ItemFactory
