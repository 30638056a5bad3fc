/*
 * Checks how an update archive is unpacked and how its content becomes the current version.
 * Archives are built as tar bytes, written to a scratch folder and handed to
 * UpdateArchive::extract, which gives nullopt on success and an UpdateError otherwise. The
 * InstallRoot tests build a versions folder and a current link: the root is found from a program's
 * path, a staging folder is filled, and install brings its content under versions and points
 * current at it.
 */
#include "../../Fixtures/QtPrinters.h"
#include "TestMain.h"
#include "TreeListing.h"
#include "UpdateSigning.h"
#include "Updater/InstallRoot.h"
#include "Updater/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

using Entry = UpdateSigning::Entry;
using Kind = UpdateSigning::Entry::Kind;

// An archive that unpacks in full. The 04000 bit and the leading ./ are there to be dropped on the
// way. Keep the order: tests pick entries by index, and the one about stopping needs the folder to
// come first.
const QList<Entry> complete{
    {QStringLiteral("bin/"), {}, Kind::folder, 0755},
    {QStringLiteral("bin/quillory"), "#!/bin/sh\n", Kind::file, 04755},
    {QStringLiteral("./Info.plist"), "<plist/>", Kind::file, 0644},
};

// Empties the folder before making it, so that files of an earlier run cannot pass for results.
// Two tests must not share a name, or one would wipe the other's files.
QString folder(const QString &name)
{
    const QString path = TestMain::scratch() + QLatin1Char('/') + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// The file closes when it goes out of scope, so the bytes can be read back as soon as the path is
// returned. The parent folder must exist already, since QFile makes none.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

} // namespace

TEST(UpdateArchive, UnpacksPlainFilesAndFoldersWithTheOwnersBitsOnly)
{
    const QString scratch = folder(QStringLiteral("unpack"));
    const QString archive = write(scratch + QStringLiteral("/a.tar"), UpdateSigning::tar(complete));
    const QString into = scratch + QStringLiteral("/into");
    QDir().mkdir(into);
    QList<double> shares;
    EXPECT_EQ(UpdateArchive::extract(archive, into, [&](double share) { shares.append(share); }), std::nullopt);
    EXPECT_EQ(treeListing(into), (QStringList{QStringLiteral("/Info.plist"), QStringLiteral("/bin/"), QStringLiteral("/bin/quillory")}));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(into + QStringLiteral("/bin/quillory")).constData(), &info), 0);
    // Of 04755 only the owner's 0700 may remain. The mask 07777 keeps the special bits in view, so
    // a surviving 04000 would fail here.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_FALSE(shares.isEmpty());
    // Progress is a share of the whole and must end at exactly 1.0, not just near it.
    EXPECT_EQ(shares.last(), 1.0);
}

TEST(UpdateArchive, AnEntryThatLeavesItsFolderOrIsNoPlainFileRefusesTheWhole)
{
    const struct {
        const char *why;
        Entry entry;
    } cases[] = {
        {"a .. part", {QStringLiteral("../escaped"), "x", Kind::file, 0644}},
        {"a .. inside", {QStringLiteral("bin/../../escaped"), "x", Kind::file, 0644}},
        {"absolute", {QStringLiteral("/tmp/escaped"), "x", Kind::file, 0644}},
        {"a symlink", {QStringLiteral("bin/link"), "/etc/passwd", Kind::symlink, 0777}},
        {"a hard link", {QStringLiteral("bin/hard"), "bin/quillory", Kind::hardlink, 0644}},
    };
    const QString scratch = folder(QStringLiteral("refuse"));
    for (const auto &one : cases) {
        SCOPED_TRACE(one.why);
        // The bad entry follows a complete archive, so the refusal cannot be put down to a missing
        // program or Info.plist.
        QList<Entry> entries = complete;
        entries.append(one.entry);
        const QString archive = write(scratch + QStringLiteral("/a.tar"), UpdateSigning::tar(entries));
        const QString into = scratch + QStringLiteral("/into");
        QDir(into).removeRecursively();
        QDir().mkdir(into);
        // An empty progress function is allowed.
        const std::optional<UpdateError> error = UpdateArchive::extract(archive, into, {});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, UpdateError::badArchive);
        // Both relative cases would land here: ../escaped goes up one level from into, and
        // bin/../../escaped goes down one and up two.
        EXPECT_FALSE(QFileInfo::exists(scratch + QStringLiteral("/escaped")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped")));
    }
}

TEST(UpdateArchive, WhatLacksTheProgramOrRunsOverTheCapOrIsNoArchiveIsRefused)
{
    const QString scratch = folder(QStringLiteral("lacks"));
    // Starts from an empty into folder each time, since files left by one attempt could supply
    // what the next archive lacks.
    const auto attempt = [&](const QByteArray &bytes, qint64 limit = UpdateArchive::sizeLimit) {
        const QString into = scratch + QStringLiteral("/into");
        QDir(into).removeRecursively();
        QDir().mkdir(into);
        return UpdateArchive::extract(write(scratch + QStringLiteral("/a.tar"), bytes), into, {}, limit);
    };
    const auto says = [&](const QByteArray &bytes) {
        const std::optional<UpdateError> error = attempt(bytes);
        return error ? error->description : QStringLiteral("none");
    };
    EXPECT_EQ(says(UpdateSigning::tar({complete.at(0), complete.at(2)})), QStringLiteral("The update archive lacks bin/quillory."));
    EXPECT_EQ(says(UpdateSigning::tar({complete.at(0), complete.at(1)})), QStringLiteral("The update archive lacks Info.plist."));
    // The program is there, but 0644 has no run bit, which must be told apart from a missing file.
    EXPECT_EQ(says(UpdateSigning::tar({complete.at(0), {QStringLiteral("bin/quillory"), "x", Kind::file, 0644}, complete.at(2)})),
              QStringLiteral("The update archive's bin/quillory cannot be run: it lacks its run bit (chmod +x)."));
    EXPECT_TRUE(attempt("this is not an archive"));
    // The program has 10 bytes and Info.plist 8. Neither exceeds 12 alone but together they make
    // 18, so a limit applied per file would let this through.
    EXPECT_TRUE(attempt(UpdateSigning::tar(complete), 12));
    // The unchanged archive passes under the default limit, which ties the refusals above to what
    // each of them changed.
    EXPECT_EQ(attempt(UpdateSigning::tar(complete)), std::nullopt);
}

TEST(UpdateArchive, AStopEndsTheUnpackingBeforeTheNextEntry)
{
    const QString scratch = folder(QStringLiteral("stop"));
    const QString archive = write(scratch + QStringLiteral("/a.tar"), UpdateSigning::tar(complete));
    const QString into = scratch + QStringLiteral("/into");
    QDir().mkdir(into);
    std::stop_source stop;
    int reports = 0;
    const std::optional<UpdateError> error = UpdateArchive::extract(
        archive, into,
        [&](double) {
            // The stop is requested from within the first report, which comes with the bin/ entry.
            // Extraction must notice it before the program is written, so there is no second
            // report.
            ++reports;
            stop.request_stop();
        },
        UpdateArchive::sizeLimit, stop.get_token());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, UpdateError::cancelled);
    EXPECT_EQ(reports, 1);
    // What was unpacked before the stop stays on disk, so clearing the folder is up to the caller.
    EXPECT_EQ(treeListing(into), QStringList{QStringLiteral("/bin/")});
}

TEST(InstallRoot, IsFoundOnlyInItsLayoutAndOnlyASafeOneMayChange)
{
    const QString root = folder(QStringLiteral("layout"));
    QDir().mkpath(root + QStringLiteral("/versions/1.2-34/bin"));
    const QString program = write(root + QStringLiteral("/versions/1.2-34/bin/quillory"), "x");
    // The versions folder alone does not make a layout: the same program is found only once the
    // current link exists.
    EXPECT_FALSE(InstallRoot::containing(program));
    ASSERT_EQ(::symlink("versions/1.2-34", QFile::encodeName(root + QStringLiteral("/current")).constData()), 0);
    const std::optional<InstallRoot> found = InstallRoot::containing(program);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path(), root);
    EXPECT_EQ(found->versionFolder(), root + QStringLiteral("/versions/1.2-34"));
    // The path goes through current rather than the version folder, so it still holds after a
    // switch. No quillory-mcp exists here, so the file need not be present.
    EXPECT_EQ(found->currentProgram(QStringLiteral("quillory-mcp")), root + QStringLiteral("/current/bin/quillory-mcp"));
    // Inside the version folder but not in its bin, which is not enough.
    EXPECT_FALSE(InstallRoot::containing(write(root + QStringLiteral("/versions/1.2-34/quillory"), "x")));

    ::chmod(QFile::encodeName(root).constData(), 0700);
    ::chmod(QFile::encodeName(root + QStringLiteral("/versions/")).constData(), 0700);
    // The modes are set by hand before this, because those from mkpath depend on the umask.
    EXPECT_EQ(found->unsafe(), std::nullopt);
    ::chmod(QFile::encodeName(root + QStringLiteral("/versions/")).constData(), 0770);
    // 0770 lets the group write, and that alone is enough for a refusal; the text names the folder
    // at fault.
    EXPECT_EQ(found->unsafe(), root + QStringLiteral("/versions can be changed by other users"));
    ::chmod(QFile::encodeName(root + QStringLiteral("/versions/")).constData(), 0700);
    ::chmod(QFile::encodeName(root).constData(), 0702);
    // Here versions is private again, but 0702 lets others write to the root itself, where they
    // could replace current.
    EXPECT_TRUE(found->unsafe());
    ::chmod(QFile::encodeName(root).constData(), 0700);
}

TEST(InstallRoot, AnInstallSwitchesCurrentAtOnceAndKeepsOnePreviousVersion)
{
    const QString root = folder(QStringLiteral("switch"));
    // Two versions, so that the install has an older one to clear away besides the one in use.
    for (const char *version : {"1.1-33", "1.2-34"}) {
        QDir().mkpath(root + QStringLiteral("/versions/") + QLatin1String(version) + QStringLiteral("/bin/"));
        write(root + QStringLiteral("/versions/") + QLatin1String(version) + QStringLiteral("/bin/quillory"), "x");
    }
    ::symlink("versions/1.2-34", QFile::encodeName(root + QStringLiteral("/current")).constData());
    const std::optional<InstallRoot> found = InstallRoot::containing(root + QStringLiteral("/versions/1.2-34/bin/quillory"));
    ASSERT_TRUE(found);

    const auto stage = [&] {
        const auto staged = found->stage();
        // If stage returned an error instead of a path, std::get throws and the test fails here,
        // before anything is written.
        const QString staging = std::get<QString>(staged);
        QDir().mkpath(staging + QStringLiteral("/content/bin"));
        write(staging + QStringLiteral("/content/bin/quillory"), "new");
        return staging;
    };
    const QString staging = stage();
    EXPECT_TRUE(QFileInfo(staging).fileName().startsWith(QStringLiteral(".staging-")));
    EXPECT_EQ(found->install(staging + QStringLiteral("/content"), QStringLiteral("1.3-35")), std::nullopt);
    QDir(staging).removeRecursively();
    // 1.2-34 was current until now and stays as the previous version, while 1.1-33 is gone.
    EXPECT_EQ(treeListing(root), (QStringList{QStringLiteral("/current -> /versions/1.3-35"), QStringLiteral("/versions/"),
                                          QStringLiteral("/versions/1.2-34/"), QStringLiteral("/versions/1.2-34/bin/"),
                                          QStringLiteral("/versions/1.2-34/bin/quillory"), QStringLiteral("/versions/1.3-35/"),
                                          QStringLiteral("/versions/1.3-35/bin/"), QStringLiteral("/versions/1.3-35/bin/quillory")}));
    EXPECT_EQ(QFile::symLinkTarget(root + QStringLiteral("/current")), root + QStringLiteral("/versions/1.3-35"));

    // The same version again moves nothing and leaves current where it was.
    const QStringList before = treeListing(root);
    // A fresh staging folder, so that the second install can fail only because of versions/1.3-35,
    // which the first one left in place.
    const QString again = stage();
    const std::optional<UpdateError> error = found->install(again + QStringLiteral("/content"), QStringLiteral("1.3-35"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, UpdateError::installFailed);
    ASSERT_TRUE(error->underlying);
    // The system's own error number is passed on beneath installFailed, so a caller can tell an
    // existing version from other failures.
    EXPECT_EQ(error->underlying->code, EEXIST);
    // Must go before the listing is compared, since it was made after the first listing was taken.
    QDir(again).removeRecursively();
    EXPECT_EQ(treeListing(root), before);
}

} // namespace QUILLORY_UNITY_ID
