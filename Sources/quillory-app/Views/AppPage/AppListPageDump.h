#pragma once

#include <QJsonObject>

class AppListPage;

// What the app page shows, for a reference file: the head, the ways to open the app, the
// clean-up offer and the body of the app's kind.
QJsonObject dump(const AppListPage &page);
