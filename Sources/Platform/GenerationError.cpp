/*
 * Converts error kinds to their names and back from one table. rawValue, fromRaw and allCases all
 * scan names(), so the three agree as long as the table holds each kind once.
 */
#include "GenerationError.h"

namespace {

const QList<std::pair<GenerationError::Kind, QString>> &names()
{
    using Kind = GenerationError::Kind;
    // A new enumerator needs an entry here: without one rawValue answers a null string, fromRaw
    // does not know its name and allCases leaves it out. The order here is also the order of
    // allCases.
    static const QList<std::pair<Kind, QString>> list{
        {Kind::exceededContextWindowSize, QStringLiteral("exceededContextWindowSize")},
        {Kind::assetsUnavailable, QStringLiteral("assetsUnavailable")},
        {Kind::guardrailViolation, QStringLiteral("guardrailViolation")},
        {Kind::refusal, QStringLiteral("refusal")},
        {Kind::unsupportedLanguageOrLocale, QStringLiteral("unsupportedLanguageOrLocale")},
        {Kind::rateLimited, QStringLiteral("rateLimited")},
        {Kind::concurrentRequests, QStringLiteral("concurrentRequests")},
        {Kind::decodingFailure, QStringLiteral("decodingFailure")},
    };
    return list;
}

} // namespace

QString GenerationError::rawValue(Kind kind)
{
    for (const auto &[each, name] : names()) {
        if (each == kind)
            return name;
    }
    return QString();
}

std::optional<GenerationError::Kind> GenerationError::fromRaw(const QString &text)
{
    for (const auto &[each, name] : names()) {
        if (name == text)
            return each;
    }
    return std::nullopt;
}

const QList<GenerationError::Kind> &GenerationError::allCases()
{
    static const QList<Kind> all = [] {
        QList<Kind> list;
        for (const auto &[each, name] : names())
            list.append(each);
        return list;
    }();
    return all;
}
