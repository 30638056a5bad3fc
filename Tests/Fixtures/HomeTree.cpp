/*
 * Builds a throwaway home on disk and points the disk readers and the metadata index at it until
 * the object is destroyed. The home is a new UUID-named folder under the test scratch folder, so
 * two trees don't share files. The recently-used list lies outside it, in the data folder, and is
 * rewritten whole from the entries kept in memory. A file has to exist before it is tagged or
 * given an access time, as both change a file already on disk.
 */
#include "HomeTree.h"

#include "Connectors/DiskAccess.h"
#include "MetadataIndex.h"
#include "Support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

timespec timeOf(Date date)
{
    const double since1970 = date.since1970();
    timespec time{};
    time.tv_sec = time_t(since1970);
    // What is left after the whole seconds becomes nanoseconds: 1000.25 gives tv_sec 1000 and
    // tv_nsec 250000000.
    time.tv_nsec = long((since1970 - double(time.tv_sec)) * 1e9);
    return time;
}

QString recentList()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/recently-used.xbel");
}

} // namespace

Fixtures::HomeTree::HomeTree()
    : root(TestMain::scratch() + QStringLiteral("/homes/") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QDir().mkpath(root);
    scopedHome = std::make_unique<DiskAccess::ScopedHome>(root);
    MetadataIndex::setRoots(QStringList{root});
}

Fixtures::HomeTree::~HomeTree()
{
    MetadataIndex::setRoots(std::nullopt);
    // The list is removed only if this tree added an entry to it.
    if (!recent.isEmpty())
        QFile::remove(recentList());
    QDir(root).removeRecursively();
}

QString Fixtures::HomeTree::path(const QString &relative) const
{
    return root + QLatin1Char('/') + relative;
}

QString Fixtures::HomeTree::file(const QString &relative, Date modified, const QByteArray &contents)
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile out(full);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(contents);
    out.close();
    // The times are set after close, because writing the contents would move the modification time
    // again.
    const timespec times[2] = {timeOf(modified), timeOf(modified)};
    EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(full).constData(), times, 0), 0);
    return full;
}

QString Fixtures::HomeTree::folder(const QString &relative)
{
    QDir().mkpath(path(relative));
    return path(relative);
}

void Fixtures::HomeTree::tag(const QString &relative, const QStringList &stored)
{
    plist_t array = plist_new_array();
    for (const QString &text : stored)
        plist_array_append_item(array, plist_new_string(text.toUtf8().constData()));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(array, &bytes, &length);
    // Freeing the array frees its strings too; bytes is a separate buffer with its own free below.
    plist_free(array);
    EXPECT_EQ(setxattr(QFile::encodeName(path(relative)).constData(), MetadataIndex::tagAttribute, bytes, length, 0), 0);
    free(bytes);
}

void Fixtures::HomeTree::used(const QString &relative, Date when)
{
    const QString stamp = when.toDateTime().toString(Qt::ISODateWithMs);
    // Both values go into one arg call, so a "%20" in the encoded path is not taken for a place
    // marker.
    recent << QStringLiteral("  <bookmark href=\"%1\" added=\"%2\" modified=\"%2\" visited=\"%2\"/>")
                  .arg(QString::fromUtf8(QUrl::fromLocalFile(path(relative)).toEncoded()), stamp);
    writeRecent();
}

void Fixtures::HomeTree::accessed(const QString &relative, Date when)
{
    // The first entry is the access time; UTIME_OMIT in the second keeps the modification time as
    // it is.
    const timespec times[2] = {timeOf(when), {0, UTIME_OMIT}};
    EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path(relative)).constData(), times, 0), 0);
}

void Fixtures::HomeTree::writeRecent()
{
    QDir().mkpath(QFileInfo(recentList()).absolutePath());
    QFile out(recentList());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n");
    out.write(recent.join(QLatin1Char('\n')).toUtf8());
    out.write("\n</xbel>\n");
}

Date Fixtures::daysAgo(double days)
{
    return Date::now().adding(-days * 86400);
}
