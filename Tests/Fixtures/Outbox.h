#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace Fixtures {

// The entries a stand-in app noted in its outbox (name, in the platform folder of the data
// home), oldest first; none when it has noted nothing.
QList<QJsonObject> outbox(const QString &name);

}
