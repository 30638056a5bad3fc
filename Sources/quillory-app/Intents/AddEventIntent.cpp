/*
 * Turns a spoken event into an add_event call and hands it to the desk.
 */
#include "Intents/AddEventIntent.h"

#include "Intents/IntentDesk.h"
#include "Intents/IntentTexts.h"
#include "Model/Source.h"

QJsonObject AddEventIntent::arguments() const
{
    QJsonObject args{{QStringLiteral("title"), title},
                     {QStringLiteral("start"), IntentDesk::text(start, allDay)},
                     {QStringLiteral("notes"), notes.value_or(QString())}};
    // The same allDay flag formats both ends, so start and end go out in one form.
    if (end)
        args.insert(QStringLiteral("end"), IntentDesk::text(*end, allDay));
    return args;
}

QCoro::Task<IntentResult> AddEventIntent::perform() const
{
    // Captures a copy, so the call does not depend on this intent's lifetime.
    return IntentDesk::add(QStringLiteral("add_event"), [intent = *this] { return intent.arguments(); },
                           IntentTexts::added(title, appName(Source::calendar)));
}
