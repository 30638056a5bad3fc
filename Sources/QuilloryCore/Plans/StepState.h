#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// Where a plan step stands. The raw value is the case name.
enum class StepState {
    waiting,
    done,
    failed,
    skipped,
    undone,
};

inline QString rawValue(StepState value)
{
    switch (value) {
    case StepState::waiting: return QStringLiteral("waiting");
    case StepState::done: return QStringLiteral("done");
    case StepState::failed: return QStringLiteral("failed");
    case StepState::skipped: return QStringLiteral("skipped");
    case StepState::undone: return QStringLiteral("undone");
    }
    return {};
}

namespace StepStateInfo {

inline const QList<StepState> &allCases()
{
    static const QList<StepState> cases{
        StepState::waiting,
        StepState::done,
        StepState::failed,
        StepState::skipped,
        StepState::undone,
    };
    return cases;
}

// Exactly a case name; none for any other text.
inline std::optional<StepState> fromRaw(const QString &raw)
{
    for (StepState value : allCases())
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

} // namespace StepStateInfo

inline size_t qHash(StepState value, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(value), seed);
}
