#pragma once

#include <QJsonObject>

class AppModel;
class StreamPage;

// What the Stream page shows, for a reference file: its chips, each run with its cells as
// drawn (item cards, stack cards, the due card, open stacks), the picked item and the empty note.
QJsonObject dump(const StreamPage &page, const AppModel &model);
