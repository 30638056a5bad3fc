#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// The twelve cards Home can show, in their standard order.
enum class HomeCardID : quint8 { today, due, alerts, messages, mail, phone, clocks, alarms, calculator, recent, readLater, photos };

namespace HomeCards {

QString rawValue(HomeCardID card);
// The card whose raw value is exactly the text; none for any other text.
std::optional<HomeCardID> fromRaw(const QString &text);
const QList<HomeCardID> &allCases();

} // namespace HomeCards

inline size_t qHash(HomeCardID card, size_t seed = 0)
{
    return qHash(HomeCards::rawValue(card), seed);
}
