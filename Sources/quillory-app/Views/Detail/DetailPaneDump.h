#pragma once

#include <QJsonObject>

class DetailPane;

// What the detail pane shows for its item, for a reference file: the header, title and stamp,
// the content of the item's kind, and the linked rows.
QJsonObject dump(const DetailPane &pane);
