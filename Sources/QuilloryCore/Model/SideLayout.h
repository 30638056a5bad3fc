#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The user's arrangement of one sidebar section (projects or apps): folders, one order of
// everything in the section, and which folder holds what. Keys are opaque texts passed in by
// the caller as the full list the section can show ("all", in the caller's natural order);
// folder keys begin with "folder:". The layout may hold entries for keys that are gone
// (stale order entries, parents naming removed folders, parent chains that loop): every
// operation tolerates them and prune() forgets most of them.
struct SideLayout {
    struct Folder {
        QString key;
        QString name;
        bool open = true;

        bool operator==(const Folder &) const = default;
    };

    struct Row {
        QString key;
        int depth = 0;

        bool isFolder() const { return SideLayout::isFolder(key); }
        bool operator==(const Row &) const = default;
    };

    struct Destination {
        QString key;
        QString path;

        bool operator==(const Destination &) const = default;
    };

    QList<Folder> folders;
    QStringList order;
    // Child key to the key of the folder that holds it; a key without an entry is at the top.
    QHash<QString, QString> parent;

    static bool isFolder(const QString &key);

    std::optional<Folder> folder(const QString &key) const;
    // The folder that holds the key; none for the top level.
    std::optional<QString> home(const QString &key) const;
    // Whether the key is the container or lies anywhere below it.
    bool isInside(const QString &key, const QString &container) const;
    // Keys and folder keys in display order.
    QStringList ranked(const QStringList &all) const;
    QList<Row> rows(const QStringList &all, const QSet<QString> &visible) const;

    // Drag and drop: `to` is a drop position among the rows as drawn (before the dragged rows
    // were taken out). Whether anything changed.
    bool move(const QString &key, qsizetype to, const QList<Row> &rows, const QStringList &all);
    // Puts the key into the folder `in` (none: the top level), before `before` when given.
    // An edit that changes no container's children is undone and answers false.
    bool put(const QString &key, const std::optional<QString> &in, const std::optional<QString> &before,
             const QStringList &all);
    QString addFolder(const QString &name, const std::optional<QString> &in, const QStringList &all);
    // Removes the folder; its contents take its place.
    void removeFolder(const QString &key, const QStringList &all);
    void rename(const QString &key, const QString &name);
    void setOpen(const QString &key, bool open);
    // Folders the key may be moved into, sorted by path as the file manager sorts.
    QList<Destination> destinations(const QString &key, const QStringList &all) const;
    // The folder names from the top down to the folder, joined with " › ".
    QString path(const QString &key) const;
    // Forgets order and parent entries of keys that are neither given nor folders.
    void prune(const QStringList &keys);

    QString encoded() const;
    // The empty layout when the text is absent or not a valid layout.
    static SideLayout decode(const std::optional<QString> &text);

    bool operator==(const SideLayout &) const = default;

private:
    struct Children {
        QStringList top;
        QHash<QString, QStringList> inside;

        bool operator==(const Children &) const = default;
    };

    Children children(const QStringList &all) const;
    const Folder *findFolder(const QString &key) const;
    Folder *findFolder(const QString &key);
};

inline size_t qHash(const SideLayout::Row &row, size_t seed = 0) noexcept
{
    return qHashMulti(seed, row.key, row.depth);
}
