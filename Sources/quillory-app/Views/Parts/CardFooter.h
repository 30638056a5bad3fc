#pragma once

#include "Model/Item.h"
#include "Views/Parts/CardBody.h"

#include <QList>

// The counting the list cards share: the row counts they ask for and their footers.
namespace CardFooter {

// "N more".
QString more(qsizetype count);
// From `lower` to the number of items, held between `lower` and `upper`.
CardBody::Lines lines(int lower, qsizetype items, int upper);
// "N more unread" for the unread items below the first `shown`; none when all are in view.
std::optional<QString> unread(const QList<Item> &items, int shown);
// "N new missed" for the unread missed calls, wherever they are; else "N more" for the calls
// below the first `shown`; else none.
std::optional<QString> newMissed(const QList<Item> &calls, int shown);
// Whether a call was missed.
bool missed(const Item &call);

} // namespace CardFooter
