#include "Checks/CheckEntries.h"

#include "Checks/AskCheck.h"
#include "Checks/BarCheck.h"
#include "Checks/FreeformCheck.h"
#include "Checks/IntentCheck.h"
#include "Checks/JournalCheck.h"
#include "Checks/PlanCheck.h"

const CheckLauncher::Entries &CheckEntries::all()
{
    static const CheckLauncher::Entries entries{
        {QStringLiteral("intentCheck"), &IntentCheck::run},
        {QStringLiteral("askCheck"), &AskCheck::run},
        {QStringLiteral("planCheck"), &PlanCheck::run},
        {QStringLiteral("barCheck"), &BarCheck::run},
        {QStringLiteral("freeformCheck"), &FreeformCheck::run},
        {QStringLiteral("offerCheck"), [](AppModel &) { return FreeformCheck::offer(); }},
        {QStringLiteral("freeformProbe"), [](AppModel &) { return FreeformCheck::probe(); }},
        {QStringLiteral("journalCheck"), &JournalCheck::run},
    };
    return entries;
}
