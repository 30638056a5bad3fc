#pragma once

#include <QString>
#include <QVariant>

namespace Fixtures {

// The Books app's library ("BKLibrary-<n>.sqlite") and annotation ("AEAnnotation_<n>.sqlite")
// stores under the current home, made in code; dates are stored as given.
class BooksStore {
public:
    BooksStore();

    const QString &library() const { return libraryFile; }
    const QString &annotations() const { return annotationFile; }

    void book(const QString &assetID, const QString &title, const QString &author, const QVariant &opened,
              const QVariant &progress);
    qint64 highlight(const QString &assetID, const QString &text, const QString &note, double modified, bool deleted = false);

private:
    QString libraryFile;
    QString annotationFile;
};

}
