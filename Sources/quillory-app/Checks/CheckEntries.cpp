#include "Checks/CheckEntries.h"

#include "Checks/AskCheck.h"
#include "Checks/BarCheck.h"
#include "Checks/DragCheck.h"
#include "Checks/FilesCheck.h"
#include "Checks/FreeformCheck.h"
#include "Checks/HideCheck.h"
#include "Checks/IntentCheck.h"
#include "Checks/JournalCheck.h"
#include "Checks/KeysCheck.h"
#include "Checks/MailCheck.h"
#include "Checks/MusicCheck.h"
#include "Checks/PlanCheck.h"
#include "Checks/ReviewCheck.h"
#include "Checks/SendCheck.h"
#include "Checks/SideCheck.h"
#include "Checks/StackCheck.h"
#include "Model/MenuSync.h"

const CheckLauncher::Entries &CheckEntries::all()
{
    // An entry is called with the model alone, so lambdas adapt the functions that take no model
    // or that also need the text given with their option. That text is read when the check runs,
    // not when the table is built.
    static const CheckLauncher::Entries entries{
        {QStringLiteral("filesCheck"), &FilesCheck::run},
        {QStringLiteral("intentCheck"), &IntentCheck::run},
        {QStringLiteral("askCheck"), &AskCheck::run},
        {QStringLiteral("planCheck"), &PlanCheck::run},
        {QStringLiteral("barCheck"), &BarCheck::run},
        {QStringLiteral("freeformCheck"), &FreeformCheck::run},
        {QStringLiteral("offerCheck"), [](AppModel &) { return FreeformCheck::offer(); }},
        {QStringLiteral("freeformProbe"), [](AppModel &) { return FreeformCheck::probe(); }},
        {QStringLiteral("freeformLive"), [](AppModel &model) { return FreeformCheck::live(model, model.options().freeformLive.value_or(QString())); }},
        {QStringLiteral("freeformLiveLink"),
         [](AppModel &model) { return FreeformCheck::liveLink(model, model.options().freeformLiveLink.value_or(QString())); }},
        {QStringLiteral("journalCheck"), &JournalCheck::run},
        {QStringLiteral("mailCheck"), &MailCheck::run},
        {QStringLiteral("musicCheck"), &MusicCheck::run},
        {QStringLiteral("reviewCheck"), &ReviewCheck::run},
        {QStringLiteral("sendCheck"), &SendCheck::run},
        {QStringLiteral("stackCheck"), &StackCheck::run},
        {QStringLiteral("hideCheck"), &HideCheck::run},
        {QStringLiteral("coverHold"), &HideCheck::hold},
        {QStringLiteral("sideCheck"), &SideCheck::run},
        {QStringLiteral("keysCheck"), &KeysCheck::run},
        {QStringLiteral("dragCheck"), &DragCheck::run},
    };
    return entries;
}

void CheckEntries::start(AppModel &model)
{
    // Capturing the model by reference is enough here: the launcher calls this, if at all, before
    // its own start returns.
    CheckLauncher::start(model, all(), [&model] { MenuSync::follow(model); });
}
