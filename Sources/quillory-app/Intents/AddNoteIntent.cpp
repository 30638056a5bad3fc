/*
 * Turns a note request into an add_note call and hands it to the desk.
 */
#include "Intents/AddNoteIntent.h"

#include "Intents/IntentDesk.h"
#include "Intents/IntentTexts.h"
#include "Model/Source.h"

QJsonObject AddNoteIntent::arguments() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("body"), body.value_or(QString())}};
}

QCoro::Task<IntentResult> AddNoteIntent::perform() const
{
    // The lambda owns a copy of the intent and needs no living original.
    return IntentDesk::add(QStringLiteral("add_note"), [intent = *this] { return intent.arguments(); },
                           IntentTexts::added(title, appName(Source::notes)));
}
