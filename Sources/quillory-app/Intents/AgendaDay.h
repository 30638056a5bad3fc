#pragma once

#include <QList>
#include <QString>

#include <optional>

// The day Get My Day tells.
enum class AgendaDay : quint8 { today, tomorrow };

namespace AgendaDays {

QString rawValue(AgendaDay day);
// The day whose raw value is exactly the text; none for any other text.
std::optional<AgendaDay> fromRaw(const QString &text);
const QList<AgendaDay> &allCases();

} // namespace AgendaDays
