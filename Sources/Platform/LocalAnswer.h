#pragma once

#include <QString>

// How the local stand-in model words an answer from what one of Ask's tools returned: plain
// sentences that say what each item is, when and where, up to five items, without the numbers
// the tools give them. It reads the tools' item lines ("#3 Event “Dentist”, Today 10:00 AM to
// 11:00 AM, in Home") and the day headings between them; what the tools say to the model
// itself (how to go on when nothing matched, what to give) never reaches the answer.
namespace LocalAnswer {

// The answer when the tools found nothing for the question.
extern const QString nothing;
// The answer once the add tool showed its card.
extern const QString cardShown;

// The answer from the output of the tool of that name.
QString from(const QString &tool, const QString &output);

}
