/*
 * Turns a reminder request into an add_reminder call and hands it to the desk.
 */
#include "Intents/AddReminderIntent.h"

#include "Intents/IntentDesk.h"
#include "Intents/IntentTexts.h"
#include "Model/Source.h"

QJsonObject AddReminderIntent::arguments() const
{
    QJsonObject args{{QStringLiteral("title"), title}, {QStringLiteral("notes"), notes.value_or(QString())}};
    // The false means not all day, so a due date keeps its clock time.
    if (due)
        args.insert(QStringLiteral("due"), IntentDesk::text(*due, false));
    return args;
}

QCoro::Task<IntentResult> AddReminderIntent::perform() const
{
    return IntentDesk::add(QStringLiteral("add_reminder"), [intent = *this] { return intent.arguments(); },
                           IntentTexts::added(title, appName(Source::reminders)));
}
