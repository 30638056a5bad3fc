#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A file's tags: read from its tag attribute, names written back, and the standard colours.
namespace FinderTags {

struct Tag {
    QString name;
    // The label number: 0 none, 1 gray, 2 green, 3 purple, 4 blue, 5 yellow, 6 red, 7 orange.
    int color = 0;

    bool operator==(const Tag &) const = default;
};

inline size_t qHash(const Tag &tag, size_t seed = 0)
{
    return qHashMulti(seed, tag.name, tag.color);
}

// Lower-case standard tag name to its colour.
const QHash<QString, int> &standard();

// The stored text up to its first line feed.
QString name(const QString &stored);
// One stored tag text: its name and the colour after the line feed, else the standard colour
// of the name, else 0.
Tag tag(const QString &stored);
// The file's tags in stored order; empty when it has none or they cannot be read.
QList<Tag> read(const QString &path);
// Replaces the file's tag names. Throws ReadError::failed when nothing is at the path, or the
// system's error when the tags cannot be set.
void write(const QString &path, const QStringList &names);
// The list with the name appended (line breaks turned into blanks, blanks trimmed), unless it
// is empty or already there in any letter case.
QStringList adding(const QString &name, const QStringList &to);
// The list without the name in any letter case.
QStringList removing(const QString &name, const QStringList &from);

}
