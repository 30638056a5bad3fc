#pragma once

#include "Date.h"

#include <QJsonObject>

class Inbox;

// What the Inbox page shows, for a reference file: its titles, segments, rows as painted at
// `now`, the picked item and the empty note.
QJsonObject dump(const Inbox &page, Date now);
