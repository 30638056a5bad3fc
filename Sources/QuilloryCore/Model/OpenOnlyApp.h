#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

// An app Quillory offers to open for the user but never reads.
struct OpenOnlyApp {
    QString id;
    QString name;
    QString bundleID;
    QString why;

    // The seven such apps, in the order they are offered.
    static const QList<OpenOnlyApp> &all();

    bool operator==(const OpenOnlyApp &) const = default;
};

inline size_t qHash(const OpenOnlyApp &app, size_t seed = 0)
{
    return qHashMulti(seed, app.id, app.name, app.bundleID, app.why);
}
