#include "Checks/CheckEntries.h"

#include "Checks/IntentCheck.h"
#include "Checks/PlanCheck.h"

const CheckLauncher::Entries &CheckEntries::all()
{
    static const CheckLauncher::Entries entries{
        {QStringLiteral("intentCheck"), &IntentCheck::run},
        {QStringLiteral("planCheck"), &PlanCheck::run},
    };
    return entries;
}
