#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// Where a plan stands: drafted, running, stopped with steps left, done, undone or cancelled.
// The raw value is the case name.
enum class PlanState {
    draft,
    running,
    stopped,
    done,
    undone,
    cancelled,
};

inline QString rawValue(PlanState value)
{
    switch (value) {
    case PlanState::draft: return QStringLiteral("draft");
    case PlanState::running: return QStringLiteral("running");
    case PlanState::stopped: return QStringLiteral("stopped");
    case PlanState::done: return QStringLiteral("done");
    case PlanState::undone: return QStringLiteral("undone");
    case PlanState::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

namespace PlanStateInfo {

inline const QList<PlanState> &allCases()
{
    static const QList<PlanState> cases{
        PlanState::draft,
        PlanState::running,
        PlanState::stopped,
        PlanState::done,
        PlanState::undone,
        PlanState::cancelled,
    };
    return cases;
}

// Exactly a case name; none for any other text.
inline std::optional<PlanState> fromRaw(const QString &raw)
{
    for (PlanState value : allCases())
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

} // namespace PlanStateInfo

inline size_t qHash(PlanState value, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(value), seed);
}
