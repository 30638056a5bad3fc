#pragma once

#include "Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace DiskAccess {
class ScopedHome;
}

namespace Fixtures {

// A fresh home folder for one test, made in code: files with chosen dates, tags in the tag
// attribute, entries in the desktop's recently-used list. While it lives it is the home folder
// of the disk readers and the only root of the metadata index.
class HomeTree {
public:
    HomeTree();
    ~HomeTree();
    HomeTree(const HomeTree &) = delete;
    HomeTree &operator=(const HomeTree &) = delete;

    const QString &home() const { return root; }
    // home() + "/" + relative
    QString path(const QString &relative) const;

    // A file (its folders made as needed) last changed at modified, also its access time.
    QString file(const QString &relative, Date modified, const QByteArray &contents = QByteArray());
    QString folder(const QString &relative);
    // Stores tag texts ("Work", "Red\n6") in the tag attribute as a binary property list.
    void tag(const QString &relative, const QStringList &stored);
    // Records the file in the recently-used list as used at that time.
    void used(const QString &relative, Date when);
    // Sets the file's access time alone.
    void accessed(const QString &relative, Date when);

private:
    QString root;
    std::unique_ptr<DiskAccess::ScopedHome> scopedHome;
    QStringList recent;
    void writeRecent();
};

// A time the given number of days before now.
Date daysAgo(double days);

}
