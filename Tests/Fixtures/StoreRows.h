#pragma once

#include <QString>
#include <QVariantList>

namespace Fixtures {

// Runs one statement with its values bound in the plain SQLite database at path and answers
// the row id of the row it inserted (another app's store, filled in code).
qint64 storeRow(const QString &path, const QString &sql, const QVariantList &arguments = {});

}
