#pragma once

#include "Date.h"
#include "Model/Source.h"

#include <QSet>
#include <QTimeZone>

#include <functional>

class Index;
class PrivacyGate;

// What the model's queries read, each at the moment of asking: the index, the marks, the
// clock field, the display zone and the connected sources. The model hands the same set to
// every query part.
struct QueryReads {
    const Index &index;
    const PrivacyGate &privacy;
    std::function<Date()> now;
    std::function<QTimeZone()> zone;
    std::function<const QSet<Source> &()> enabled;
};
