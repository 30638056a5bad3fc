#include "Checks/CheckEntries.h"

#include "Checks/PlanCheck.h"

const CheckLauncher::Entries &CheckEntries::all()
{
    static const CheckLauncher::Entries entries{
        {QStringLiteral("planCheck"), &PlanCheck::run},
    };
    return entries;
}
