/*
 * Sorts failures that may pass by themselves (network, service, rate, lock) from the others.
 */
#include "CloudSync/CloudError.h"

bool CloudError::transient() const
{
    switch (number) {
    case networkUnavailable:
    case networkFailure:
    case serviceUnavailable:
    case requestRateLimited:
    case zoneBusy:
        return true;
    default:
        return false;
    }
}
