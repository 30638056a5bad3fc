#include "Checks/CheckEntries.h"

#include "Checks/AskCheck.h"
#include "Checks/BarCheck.h"
#include "Checks/FilesCheck.h"
#include "Checks/FreeformCheck.h"
#include "Checks/IntentCheck.h"
#include "Checks/JournalCheck.h"
#include "Checks/MailCheck.h"
#include "Checks/MusicCheck.h"
#include "Checks/PlanCheck.h"
#include "Checks/ReviewCheck.h"
#include "Checks/SendCheck.h"
#include "Checks/StackCheck.h"

const CheckLauncher::Entries &CheckEntries::all()
{
    static const CheckLauncher::Entries entries{
        {QStringLiteral("filesCheck"), &FilesCheck::run},
        {QStringLiteral("intentCheck"), &IntentCheck::run},
        {QStringLiteral("askCheck"), &AskCheck::run},
        {QStringLiteral("planCheck"), &PlanCheck::run},
        {QStringLiteral("barCheck"), &BarCheck::run},
        {QStringLiteral("freeformCheck"), &FreeformCheck::run},
        {QStringLiteral("offerCheck"), [](AppModel &) { return FreeformCheck::offer(); }},
        {QStringLiteral("freeformProbe"), [](AppModel &) { return FreeformCheck::probe(); }},
        {QStringLiteral("journalCheck"), &JournalCheck::run},
        {QStringLiteral("mailCheck"), &MailCheck::run},
        {QStringLiteral("musicCheck"), &MusicCheck::run},
        {QStringLiteral("planCheck"), &PlanCheck::run},
        {QStringLiteral("reviewCheck"), &ReviewCheck::run},
        {QStringLiteral("sendCheck"), &SendCheck::run},
        {QStringLiteral("stackCheck"), &StackCheck::run},
    };
    return entries;
}
