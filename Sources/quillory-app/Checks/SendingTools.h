#pragma once

#include <QStringList>

// What the send and mail checks ask of the agent tool catalogue: whether any tool could send.
namespace SendingTools {

// The tools' names in catalogue order; a description without a text name is left out.
QStringList names();
// Whether a name speaks of sending, messages or replies (as written: "Send" is not "send").
bool sends(const QString &name);

}
