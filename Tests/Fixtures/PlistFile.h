#pragma once

#include <QString>
#include <QVariant>

namespace Fixtures {

// Writes a property list (its folders made as needed): maps become dictionaries, lists
// arrays, QDateTime dates, QByteArray data, bool, integers, reals and texts their own kinds.
void plistFile(const QString &path, const QVariant &root, bool binary = true);

}
