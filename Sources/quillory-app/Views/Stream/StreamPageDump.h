#pragma once

#include <QJsonObject>

class DayQueries;
class DisplayTime;
class StreamPage;

// What the Stream page shows, for a reference file: its chips, each run with its cells as
// drawn (item cards, stack cards, the due card, open stacks), the picked item and the empty note.
// `days` and `time` word the due card and the dates.
QJsonObject dump(const StreamPage &page, const DayQueries &days, const DisplayTime &time);
