/*
 * Merges a new problem into a copy of a status and hashes a status over its fields.
 */
#include "CloudSync/CloudStatus.h"

CloudStatus CloudStatus::keeping(const std::optional<QString> &newProblem) const
{
    CloudStatus status = *this;
    if (!status.problem)
        status.problem = newProblem;
    return status;
}

size_t qHash(const CloudStatus &status, size_t seed) noexcept
{
    // The has_value flags keep an absent time or problem apart from -1 or empty text.
    return qHashMulti(seed, status.held, status.lastSent ? status.lastSent->seconds : -1.0,
                      status.lastSent.has_value(), status.problem.value_or(QString()),
                      status.problem.has_value(), status.signedIn, status.deletedInSettings);
}
