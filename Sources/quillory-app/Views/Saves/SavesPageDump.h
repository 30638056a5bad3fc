#pragma once

#include <QJsonObject>

class SavesPage;

// What the Saves page shows, for a reference file: each block with its rows and their lines, the
// tiles of the apps that keep their own things, and the note to connect an app.
QJsonObject dump(const SavesPage &page);
