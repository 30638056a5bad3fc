/*
 * Words a stack's row label from its source, item count and, for Notes, folder, and hashes the
 * same fields that equality compares.
 */
#include "Model/ItemStack.h"

#include "Model/HashFeed.h"

QString ItemStack::label() const
{
    const QString number = QString::number(count());
    switch (source) {
    case Source::icloud:
    case Source::finder:
    case Source::googledrive:
    case Source::onedrive:
    case Source::dropbox:
        return number + QLatin1String(" files in ") + appName(source);
    case Source::notes:
        // A stack of four with no folder name reads "4 notes", not "4 notes in " with nothing
        // after it.
        if (place.isEmpty())
            return number + QLatin1String(" notes");
        return number + QLatin1String(" notes in ") + place;
    default:
        return number + QLatin1Char(' ') + appName(source) + QLatin1String(" documents");
    }
}

size_t qHash(const ItemStack &stack, size_t seed)
{
    return (HashFeed(seed) << stack.id << stack.source << stack.place << stack.items).value();
}
