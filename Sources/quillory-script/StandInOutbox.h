#pragma once

#include <QJsonObject>
#include <QString>

// What the stand-in apps were asked to send, one JSON object per line, so that the app's
// actions can be checked from outside: a file per app in the platform stores' folder.
namespace StandInOutbox {

// $XDG_DATA_HOME/quillory-platform/ + name
QString path(const QString &name);
// Appends the entry as one line; the folder is made private and the file readable by the user
// alone. Throws ScriptHost::Failure when it cannot be written.
void append(const QString &name, const QJsonObject &entry);

}
