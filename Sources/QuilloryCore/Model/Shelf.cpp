/*
 * Turns shelves into their titles and back; fromRaw() compares rawValue() over allCases(), so a
 * new shelf needs both a switch case and a place in that list.
 */
#include "Model/Shelf.h"

QString rawValue(Shelf shelf)
{
    switch (shelf) {
    case Shelf::plan:
        return QStringLiteral("Plan");
    case Shelf::write:
        return QStringLiteral("Write and make");
    case Shelf::saves:
        return QStringLiteral("Read later and saves");
    case Shelf::talk:
        return QStringLiteral("Talk");
    case Shelf::more:
        return QStringLiteral("Google, Microsoft and more");
    }
    // Reaching this is undefined behaviour, so callers must pass a declared shelf.
    Q_UNREACHABLE();
    return {};
}

namespace ShelfInfo {

std::optional<Shelf> fromRaw(const QString &title)
{
    for (Shelf shelf : allCases()) {
        if (rawValue(shelf) == title)
            return shelf;
    }
    return std::nullopt;
}

const QList<Shelf> &allCases()
{
    static const QList<Shelf> cases{Shelf::plan, Shelf::write, Shelf::saves, Shelf::talk, Shelf::more};
    return cases;
}

} // namespace ShelfInfo
