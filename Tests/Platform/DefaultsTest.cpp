/*
 * Checks Defaults, a store of keys and values kept in one property list file. Most tests write
 * through one Defaults object and read through a second one on the same path, so the answers come
 * from the disk and not from the writer's memory. The file itself is watched too: its bytes, its
 * inode and the names beside it show whether a call replaced it, left it alone or moved it aside.
 * Hooks for the read calls and for the moment before the replacement let tests bring about faults
 * that a real disk seldom shows.
 */
#include "Defaults.h"
#include "PlistValue.h"
#include "TestMain.h"

#include <QDateTime>
#include <QPoint>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestMain::scratch() + QStringLiteral("/defaults-") + QString::fromLatin1(info->name());
        // The inner folder is not made here. Defaults creates it on its first write, so a test
        // that calls writeFile before that has to create it first.
        path = folder + QStringLiteral("/quillory/test.plist");
    }

    QByteArray fileBytes() const
    {
        QFile file(path);
        // A missing file and an empty one both give no bytes, so a before-and-after comparison
        // means something only when the file is known to exist.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Callers compare the inode to tell a replaced file from an untouched one. The check inside is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value.
    struct stat fileInfo() const
    {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        return info;
    }

    QString folder;
    QString path;
};

// One text and one number, so this is a valid dictionary but not one of texts only.
QVariantMap sampleDictionary()
{
    return QVariantMap{{QStringLiteral("mail"), QStringLiteral("read")}, {QStringLiteral("count"), 3}};
}

TEST_F(DefaultsTest, KeepsEveryKindApartAcrossAWriteAndAFreshRead)
{
    // The 250 milliseconds show that a date keeps its fraction of a second through the file.
    const QDateTime when = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 250), QTimeZone::utc());
    {
        Defaults writer(path);
        ASSERT_TRUE(writer.set(QStringLiteral("yes"), true));
        ASSERT_TRUE(writer.set(QStringLiteral("whole"), 1));
        ASSERT_TRUE(writer.set(QStringLiteral("negative"), -42));
        ASSERT_TRUE(writer.set(QStringLiteral("real"), 2.5));
        ASSERT_TRUE(writer.set(QStringLiteral("text"), QStringLiteral("⌘R and more")));
        // The length is given because the first byte is NUL, and a plain C string would end there.
        ASSERT_TRUE(writer.set(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3)));
        ASSERT_TRUE(writer.set(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        ASSERT_TRUE(writer.set(QStringLiteral("dict"), sampleDictionary()));
        ASSERT_TRUE(writer.set(QStringLiteral("when"), when));
    }

    const Defaults reader(path);
    // Each key answers to its own getter only: a stored 1 is no yes, a yes no number.
    struct Case {
        // One flag for each typed getter, true where that getter must have a value. A whole number
        // answers to both integer and number, a real one to number alone. The date answers to none
        // of the seven and is read through value further down.
        const char *key;
        bool isBool, isInteger, isNumber, isText, isData, isList, isDictionary;
    } cases[] = {
        {"yes", true, false, false, false, false, false, false},
        {"whole", false, true, true, false, false, false, false},
        {"negative", false, true, true, false, false, false, false},
        {"real", false, false, true, false, false, false, false},
        {"text", false, false, false, true, false, false, false},
        {"bytes", false, false, false, false, true, false, false},
        {"list", false, false, false, false, false, true, false},
        {"dict", false, false, false, false, false, false, true},
        {"when", false, false, false, false, false, false, false},
        {"absent", false, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(reader.boolean(key).has_value(), c.isBool) << c.key;
        EXPECT_EQ(reader.integer(key).has_value(), c.isInteger) << c.key;
        EXPECT_EQ(reader.number(key).has_value(), c.isNumber) << c.key;
        EXPECT_EQ(reader.text(key).has_value(), c.isText) << c.key;
        EXPECT_EQ(reader.data(key).has_value(), c.isData) << c.key;
        EXPECT_EQ(reader.list(key).has_value(), c.isList) << c.key;
        EXPECT_EQ(reader.dictionary(key).has_value(), c.isDictionary) << c.key;
    }
    EXPECT_EQ(reader.boolean(QStringLiteral("yes")), true);
    EXPECT_EQ(reader.integer(QStringLiteral("whole")), 1);
    EXPECT_EQ(reader.integer(QStringLiteral("negative")), -42);
    EXPECT_EQ(reader.number(QStringLiteral("real")), 2.5);
    EXPECT_EQ(reader.text(QStringLiteral("text")), QStringLiteral("⌘R and more"));
    EXPECT_EQ(reader.data(QStringLiteral("bytes")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reader.textList(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    const auto dict = reader.dictionary(QStringLiteral("dict"));
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->value(QStringLiteral("mail")).typeId(), QMetaType::QString);
    // The number went in as an int and comes back as a 64-bit one, the type whole numbers have
    // after being read from the file.
    EXPECT_EQ(dict->value(QStringLiteral("count")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(reader.value(QStringLiteral("when")).toDateTime(), when);
    // One for each set above; asking for "absent" did not create it.
    EXPECT_EQ(reader.keys().size(), 9);
}

TEST_F(DefaultsTest, TextCollectionsAcceptOnlyTexts)
{
    Defaults defaults(path);
    // The first entry is a text and the second is not. The getter must refuse the whole list
    // instead of leaving out the number.
    defaults.set(QStringLiteral("mixedList"), QVariantList{QStringLiteral("a"), 1});
    defaults.set(QStringLiteral("mixedDict"), sampleDictionary());
    defaults.set(QStringLiteral("texts"), QVariantMap{{QStringLiteral("find"), QStringLiteral("15:r:1")}});
    EXPECT_FALSE(defaults.textList(QStringLiteral("mixedList")));
    EXPECT_FALSE(defaults.textDictionary(QStringLiteral("mixedDict")));
    // A list asked for as a dictionary gives no value either.
    EXPECT_FALSE(defaults.textDictionary(QStringLiteral("mixedList")));
    const auto texts = defaults.textDictionary(QStringLiteral("texts"));
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->value(QStringLiteral("find")), QStringLiteral("15:r:1"));
}

TEST_F(DefaultsTest, WritesPrivateFilesAndRemovesKeys)
{
    Defaults defaults(path);
    QSignalSpy changed(&defaults, &Defaults::changed);
    ASSERT_TRUE(defaults.set(QStringLiteral("agent.on"), true));
    ASSERT_TRUE(defaults.set(QStringLiteral("keys"), QVariantMap{{QStringLiteral("find"), QStringLiteral("15:r:1")}}));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits along with set-user, set-group
    // and sticky, so none of those may be set. Owner read and write is all that is left.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/quillory")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // Only the finished file is left: no temporary files beside it.
    EXPECT_EQ(QDir(folder + QStringLiteral("/quillory")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("test.plist")});

    ASSERT_TRUE(defaults.remove(QStringLiteral("keys")));
    // Removing a key that is not there counts as success but sends no signal. That leaves three
    // signals: two for the sets and one for the removal before this line.
    EXPECT_TRUE(defaults.remove(QStringLiteral("never.set")));
    EXPECT_FALSE(Defaults(path).contains(QStringLiteral("keys")));
    EXPECT_EQ(Defaults(path).boolean(QStringLiteral("agent.on")), true);
    ASSERT_EQ(changed.size(), 3);
    // The third signal's first argument is the key that was removed.
    EXPECT_EQ(changed.at(2).at(0).toString(), QStringLiteral("keys"));
}

TEST_F(DefaultsTest, AReaderSeesAnotherWritersChanges)
{
    Defaults app(path);
    // Opened before the file exists and never reopened, so each answer below depends on the reader
    // noticing that the file has changed.
    const Defaults bridge(path);
    // On an optional, EXPECT_FALSE asks for no value at all. A stored false is a value, which is
    // why it is compared with EXPECT_EQ below.
    EXPECT_FALSE(bridge.boolean(QStringLiteral("agent.on")));
    app.set(QStringLiteral("agent.on"), true);
    EXPECT_EQ(bridge.boolean(QStringLiteral("agent.on")), true);
    app.set(QStringLiteral("agent.on"), false);
    EXPECT_EQ(bridge.boolean(QStringLiteral("agent.on")), false);
    app.remove(QStringLiteral("agent.on"));
    EXPECT_FALSE(bridge.contains(QStringLiteral("agent.on")));
}

TEST_F(DefaultsTest, ACrashBeforeTheRenameLeavesTheOldFileWhole)
{
    {
        Defaults defaults(path);
        ASSERT_TRUE(defaults.set(QStringLiteral("appearance"), QStringLiteral("dark")));
    }
    const QByteArray before = fileBytes();
    // fileBytes gives nothing for a missing file, and two empty results would make the comparison
    // at the end pass for no reason.
    ASSERT_FALSE(before.isEmpty());

    // The statement runs in a child process. The hook ends that process inside the first set,
    // before the new file takes the old one's place, and _exit skips destructors and exit handlers
    // much as a crash would. Exit code 7 proves that the hook was reached, and the second set
    // never runs.
    EXPECT_EXIT(
        {
            Defaults defaults(path);
            defaults.setBeforeReplace([](const QString &) { ::_exit(7); });
            defaults.set(QStringLiteral("appearance"), QStringLiteral("light"));
            defaults.set(QStringLiteral("agent.on"), true);
        },
        ::testing::ExitedWithCode(7), "");

    // The child worked on the same path, so this process sees whatever it left behind.
    EXPECT_EQ(fileBytes(), before);
    const Defaults after(path);
    EXPECT_EQ(after.text(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_FALSE(after.contains(QStringLiteral("agent.on")));
}

TEST_F(DefaultsTest, ValuesAPropertyListCannotHoldAreRefused)
{
    Defaults defaults(path);
    ASSERT_TRUE(defaults.set(QStringLiteral("kept"), 1));
    const QByteArray before = fileBytes();
    // A property list has no type for a point, so set answers false and neither the file nor the
    // values in memory take it up.
    EXPECT_FALSE(defaults.set(QStringLiteral("point"), QPoint(1, 2)));
    // The text in the list would be fine by itself. One entry that cannot be stored refuses the
    // whole value.
    EXPECT_FALSE(defaults.set(QStringLiteral("nested"), QVariantList{QStringLiteral("a"), QVariant()}));
    EXPECT_FALSE(defaults.set(QStringLiteral("missing"), QVariant()));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(defaults.contains(QStringLiteral("point")));
}

TEST_F(DefaultsTest, ATextHoldingANulReadsWithoutEndingTheProcess)
{
    // A binary property list by hand: {"k": "a\0b"}, the text written with its length.
    QByteArray bytes("bplist00", 8);
    // The length 9 counts the NUL inside the text. The literal is split before the a because a hex
    // escape takes in as many hex digits as follow, and a is one.
    bytes += QByteArray("\xD1\x01\x02" "\x51k" "\x53" "a\0b", 9);
    // Where the three objects start: the header takes 8 bytes, the dictionary 3 and the key 2,
    // which gives 8, 11 and 13.
    bytes += QByteArray("\x08\x0B\x0D", 3);
    // The trailer's numbers are big-endian, so a small one sits in the last byte of its field. The
    // index of the root object stays 0, which is the dictionary.
    QByteArray trailer(32, '\0');
    trailer[6] = 1;  // offset size
    trailer[7] = 1;  // reference size
    trailer[15] = 3; // objects
    // The 8 bytes of the header and the 9 of the objects come first, so the table begins at 17.
    trailer[31] = 17; // offset table
    bytes += trailer;
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(bytes);
    // All three characters must come back; a reader that treated the text as a C string would
    // return just the a.
    EXPECT_EQ(Defaults(path).text(QStringLiteral("k")), QString::fromUtf8("a\0b", 3));
}

TEST_F(DefaultsTest, DamagedFilesReadEmptyAndAreKeptAsideUnderNewNames)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Not a property list at all, then one that is not a dictionary.
    const QByteArray damages[] = {QByteArray("not a property list"), PlistValue::binary(QVariantList{1, 2})};
    // The first name is taken when the second damage is met, so that one gets a number instead of
    // writing over the earlier copy.
    const QString asides[] = {path + QStringLiteral(".damaged"), path + QStringLiteral(".damaged-2")};
    for (int i = 0; i < 2; ++i) {
        // In the second round this replaces the good file which the first round's set left behind.
        writeFile(damages[i]);
        Defaults defaults(path);
        EXPECT_TRUE(defaults.keys().isEmpty()) << i;
        // Reading alone moves nothing.
        EXPECT_FALSE(QFile::exists(asides[i])) << i;
        // The first write is what moves the damaged file aside; it then starts a new dictionary
        // that holds this one key.
        ASSERT_TRUE(defaults.set(QStringLiteral("appearance"), QStringLiteral("light"))) << i;
        EXPECT_EQ(Defaults(path).text(QStringLiteral("appearance")), QStringLiteral("light")) << i;
    }
    // Read after both rounds, so this also shows that the second copy left the first as it was.
    for (int i = 0; i < 2; ++i) {
        QFile aside(asides[i]);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(aside.readAll(), damages[i]) << i;
    }
}

TEST_F(DefaultsTest, AFileThatCannotBeReadIsNeitherTakenForEmptyNorWrittenOver)
{
    // Each fault lasts while failing is true.
    struct Fault {
        const char *name;
        // A function that builds the calls instead of the calls themselves: they capture the flag
        // by reference, so each test round can switch its fault off after handing them over.
        Defaults::ReadCalls (*calls)(const bool &failing);
    } faults[] = {
        {"open fails",
         [](const bool &failing) {
             // Just this member is given; the others keep the defaults that ReadCalls declares.
             return Defaults::ReadCalls{.open = [&failing](const char *name, int flags) {
                 if (!failing)
                     return ::open(name, flags);
                 // An input/output error, unlike a missing file, says nothing about whether there
                 // are values to lose.
                 errno = EIO;
                 return -1;
             }};
         }},
        {"read fails",
         [](const bool &failing) {
             return Defaults::ReadCalls{.read = [&failing](int fd, void *buffer, size_t size) -> ssize_t {
                 if (!failing)
                     return ::read(fd, buffer, size);
                 errno = EIO;
                 return -1;
             }};
         }},
        {"read ends early",
         [](const bool &failing) {
             return Defaults::ReadCalls{.read = [&failing](int fd, void *buffer, size_t size) -> ssize_t {
                 // The first read hands out at most 8 bytes, and from offset 8 on the end is
                 // reported. The reader gets a file shorter than it is, with no error to warn it.
                 if (failing && ::lseek(fd, 0, SEEK_CUR) >= 8)
                     return 0;
                 return ::read(fd, buffer, failing ? std::min<size_t>(size, 8) : size);
             }};
         }},
        {"file grows while read",
         [](const bool &failing) {
             return Defaults::ReadCalls{.read = [&failing](int fd, void *buffer, size_t size) -> ssize_t {
                 const ssize_t got = ::read(fd, buffer, size);
                 // Real data and errors pass through. At the true end a newline is handed out
                 // instead, again on each call, so the file seems to grow for as long as it is
                 // read.
                 if (got != 0 || !failing)
                     return got;
                 static_cast<char *>(buffer)[0] = '\n';
                 return 1;
             }};
         }},
    };
    {
        Defaults writer(path);
        ASSERT_TRUE(writer.set(QStringLiteral("agent.on"), true));
        ASSERT_TRUE(writer.set(QStringLiteral("appearance"), QStringLiteral("dark")));
        const QVariantMap keys{{QStringLiteral("find"), QStringLiteral("15:r:1")}};
        ASSERT_TRUE(writer.set(QStringLiteral("keys"), keys));
    }
    const QStringList earlierKeys{QStringLiteral("agent.on"), QStringLiteral("appearance"), QStringLiteral("keys")};

    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        const QByteArray before = fileBytes();
        const struct stat beforeInfo = fileInfo();
        Defaults defaults(path);
        // A good read comes first, so that there is an earlier value which the failing reads below
        // could wrongly answer from.
        EXPECT_EQ(defaults.boolean(QStringLiteral("agent.on")), true);
        bool failing = true;
        defaults.setReadCalls(fault.calls(failing));
        QSignalSpy changed(&defaults, &Defaults::changed);

        EXPECT_FALSE(defaults.boolean(QStringLiteral("agent.on")));
        EXPECT_TRUE(defaults.keys().isEmpty());
        // A write stores the whole dictionary. If the failed read were taken for an empty file,
        // this would leave launch.count as the only key and lose the three others.
        EXPECT_FALSE(defaults.set(QStringLiteral("launch.count"), 1));
        EXPECT_FALSE(defaults.remove(QStringLiteral("appearance")));
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_EQ(fileBytes(), before);
        // The same inode shows that the file was not even replaced by an identical copy.
        EXPECT_EQ(fileInfo().st_ino, beforeInfo.st_ino);
        // No damaged copy and no temporary file: failing to read is not treated as damage.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("test.plist")});
        // A second object with the ordinary read calls still finds all the keys.
        EXPECT_EQ(Defaults(path).keys(), earlierKeys);

        // Nothing was kept from the failed read: the next call reads the file again.
        failing = false;
        EXPECT_EQ(defaults.keys(), earlierKeys);
        ASSERT_TRUE(defaults.set(QStringLiteral("launch.count"), 1));
        // Keys come sorted, and launch.count falls after the three others, so adding it at the end
        // is the right order.
        EXPECT_EQ(Defaults(path).keys(), earlierKeys + QStringList{QStringLiteral("launch.count")});
        // Puts the file back to the three keys that the next fault starts from.
        ASSERT_TRUE(defaults.remove(QStringLiteral("launch.count")));
    }
}

TEST_F(DefaultsTest, AWriteThatChangesNothingLeavesTheFileAlone)
{
    const QVariantList oneAndText{1, QStringLiteral("a")};
    struct Case {
        // Whether a write happens depends on type as well as value. An int and a 64-bit integer
        // count as the same, while 1, true and 1.0 are three different values, also inside a list
        // or dictionary. The two zeros compare equal as numbers and still have to be told apart.
        const char *name;
        QVariant stored, next;
        bool writes;
    } cases[] = {
        {"same yes", true, true, false},
        {"same text", QStringLiteral("dark"), QStringLiteral("dark"), false},
        {"an int for the stored whole number", qint64(1), int(1), false},
        {"same list", oneAndText, oneAndText, false},
        {"same dictionary", sampleDictionary(), sampleDictionary(), false},
        {"1 then yes", 1, true, true},
        {"yes then 1", true, 1, true},
        {"1 then 1.0", 1, 1.0, true},
        {"0.0 then -0.0", 0.0, -0.0, true},
        {"text then the same bytes", QStringLiteral("a"), QByteArray("a"), true},
        {"1 then yes in a list", QVariantList{1}, QVariantList{true}, true},
        {"1 then 1.0 in a dictionary", QVariantMap{{QStringLiteral("n"), 1}}, QVariantMap{{QStringLiteral("n"), 1.0}},
         true},
    };
    const QString key = QStringLiteral("value");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults(path);
        ASSERT_TRUE(defaults.set(key, c.stored));
        // Taken after the first set, which may or may not have written, depending on what the case
        // before left in the file.
        const struct stat before = fileInfo();
        QSignalSpy changed(&defaults, &Defaults::changed);
        ASSERT_TRUE(defaults.set(key, c.next));
        const struct stat after = fileInfo();
        // A replacement is a new file that exists beside the old one until the rename, so its
        // inode differs.
        EXPECT_EQ(after.st_ino != before.st_ino, c.writes);
        EXPECT_EQ(changed.size(), c.writes ? 1 : 0);
        if (!c.writes) {
            // Writing into the same file would keep the inode, so the modification time is
            // compared down to the nanosecond as well.
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        const QVariant read = Defaults(path).value(key);
        // QVariant equality converts between number types, so 1 would equal 1.0 in the next check.
        // Comparing the type shows that the new kind was really stored.
        EXPECT_EQ(read.typeId(), PlistValue::normalised(c.next)->typeId());
        EXPECT_EQ(read, c.next);
    }

    Defaults defaults(path);
    const struct stat before = fileInfo();
    EXPECT_TRUE(defaults.remove(QStringLiteral("never.set")));
    // The removal has nothing to take away, so it must not rewrite the file either.
    EXPECT_EQ(fileInfo().st_ino, before.st_ino);
}

TEST_F(DefaultsTest, ReadOnlyKeepsChangesInTheProcessAndWritesNothing)
{
    {
        Defaults defaults(path);
        defaults.set(QStringLiteral("appearance"), QStringLiteral("dark"));
    }
    const QByteArray before = fileBytes();
    Defaults demo(path);
    // From here set and remove still succeed, answer from memory and send their signals, but the
    // file is left out of it.
    demo.setReadOnly(true);
    QSignalSpy changed(&demo, &Defaults::changed);
    EXPECT_TRUE(demo.set(QStringLiteral("hide.on"), true));
    EXPECT_TRUE(demo.set(QStringLiteral("zone.recent"), QStringList{QStringLiteral("Asia/Tokyo")}));
    EXPECT_TRUE(demo.remove(QStringLiteral("appearance")));
    EXPECT_EQ(demo.boolean(QStringLiteral("hide.on")), true);
    EXPECT_EQ(demo.textList(QStringLiteral("zone.recent")), QStringList{QStringLiteral("Asia/Tokyo")});
    // The key is still in the file, so the removal has to hide it from this object's reads.
    EXPECT_FALSE(demo.contains(QStringLiteral("appearance")));
    EXPECT_EQ(demo.keys(), (QStringList{QStringLiteral("hide.on"), QStringLiteral("zone.recent")}));
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(fileBytes(), before);
    // An object that is not read-only still finds the value removed above.
    EXPECT_EQ(Defaults(path).text(QStringLiteral("appearance")), QStringLiteral("dark"));
}

TEST_F(DefaultsTest, StandardFileLivesInTheConfigFolder)
{
    // The expected path is built from the environment variable, so the test needs it set; with no
    // value the path would begin at the root folder.
    EXPECT_EQ(Defaults::standardPath(),
              QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/quillory/com.pemvar.quillory.plist"));
    // The shared instance has to be opened on that same path.
    EXPECT_EQ(Defaults::standard().path(), Defaults::standardPath());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
