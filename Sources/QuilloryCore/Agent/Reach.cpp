/*
 * Converts a Reach to and from its raw text and gives its title for display.
 */
#include "Reach.h"

QString rawValue(Reach reach)
{
    switch (reach) {
    case Reach::off:
        return QStringLiteral("off");
    case Reach::read:
        return QStringLiteral("read");
    case Reach::write:
        return QStringLiteral("write");
    }
    Q_UNREACHABLE();
}

// Compares raw with the rawValue of each entry in allCases(), so a new reach has to be added there
// too, or its text reads back as none.
std::optional<Reach> ReachInfo::fromRaw(const QString &raw)
{
    for (const Reach reach : allCases()) {
        if (rawValue(reach) == raw)
            return reach;
    }
    return std::nullopt;
}

const QList<Reach> &ReachInfo::allCases()
{
    static const QList<Reach> cases{Reach::off, Reach::read, Reach::write};
    return cases;
}

QString ReachInfo::title(Reach reach)
{
    switch (reach) {
    case Reach::off:
        return QStringLiteral("Off");
    case Reach::read:
        return QStringLiteral("Read");
    case Reach::write:
        return QStringLiteral("Read and add");
    }
    Q_UNREACHABLE();
}
