#include "Checks/CheckEntries.h"

#include "Checks/AskCheck.h"
#include "Checks/BarCheck.h"
#include "Checks/IntentCheck.h"
#include "Checks/PlanCheck.h"

const CheckLauncher::Entries &CheckEntries::all()
{
    static const CheckLauncher::Entries entries{
        {QStringLiteral("intentCheck"), &IntentCheck::run},
        {QStringLiteral("askCheck"), &AskCheck::run},
        {QStringLiteral("planCheck"), &PlanCheck::run},
        {QStringLiteral("barCheck"), &BarCheck::run},
    };
    return entries;
}
