/*
 * Maps each access state to its word and back, the way back by searching allCases() for an exact,
 * case-sensitive match.
 */
#include "Access.h"

QString rawValue(Access access)
{
    switch (access) {
    case Access::notAsked: return QStringLiteral("notAsked");
    case Access::granted: return QStringLiteral("granted");
    case Access::denied: return QStringLiteral("denied");
    }
    return QString();
}

std::optional<Access> AccessInfo::fromRaw(const QString &text)
{
    for (const Access access : allCases()) {
        if (rawValue(access) == text)
            return access;
    }
    return std::nullopt;
}

const QList<Access> &AccessInfo::allCases()
{
    // A state left out of this list could not be read back by fromRaw, even with a word in
    // rawValue.
    static const QList<Access> cases{Access::notAsked, Access::granted, Access::denied};
    return cases;
}
