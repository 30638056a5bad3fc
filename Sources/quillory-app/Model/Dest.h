#pragma once

#include "Model/Source.h"

#include <QList>
#include <QString>

#include <optional>

// The seven places a quick add can go. The raw value (the case name) is the key the add line's
// menu and the "quickAdd.plain" default use.
enum class Dest { reminders, calendar, notes, sticky, readingList, board, journal };

QString rawValue(Dest dest);

namespace DestInfo {
// Exactly a raw value (case-sensitive, whole text); none for any other text.
std::optional<Dest> fromRaw(const QString &text);
// The seven cases in declaration order.
const QList<Dest> &allCases();
// The source whose items such an entry becomes; none for journal, which is not read.
std::optional<Source> source(Dest dest);
// The name the add line shows for it ("Reminders", "Reading List", "Freeform" ...).
QString name(Dest dest);
// The bundle identifier of the app it writes into, whose icon stands for it.
QString bundleID(Dest dest);
}
