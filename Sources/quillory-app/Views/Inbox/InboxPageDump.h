#pragma once

#include "Date.h"

#include <QJsonObject>

class InboxPage;

// What the Inbox page shows, for a reference file: its titles, segments, rows as painted at
// `now`, the picked item and the empty note.
QJsonObject dump(const InboxPage &page, Date now);
