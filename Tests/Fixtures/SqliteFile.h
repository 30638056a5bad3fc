#pragma once

#include <QString>
#include <QStringList>

namespace Fixtures {

// Creates a plain SQLite database at path (its folders too) and runs the statements in it:
// the shape of another app's store, made in code.
void sqliteFile(const QString &path, const QStringList &statements);

}
