#include "Model/QuickHide.h"

#include "Defaults.h"

bool QuickHide::enabled(const Defaults &defaults)
{
    return defaults.boolean(QStringLiteral("hide.enabled")).value_or(true);
}
