/*
 * Covers Voice Memos from the bytes of a recording up to the items built from the store. The
 * MemoAtoms tests walk MP4 boxes, take the tsrp payload out of them and turn its JSON into text.
 * The connector test joins those transcripts to database rows, and the probe test pins the text
 * report about the same folder. Files come from the fixtures or from hand-made boxes. The
 * connector and probe tests each create a HomeTree first and check the state without access before
 * adding the folder.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/MemoAtoms.h"
#include "Connectors/MemoProbe.h"
#include "Connectors/ReadError.h"
#include "Connectors/VoiceMemosConnector.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/QtPrinters.h"
#include "Fixtures/MemoFiles.h"
#include "Fixtures/SqliteFile.h"
#include "TestLoop.h"
#include "Support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using Fixtures::mp4Box;

namespace {

// Each call gets its own name from a UUID, so files of one test never overwrite each other. The
// QFile closes as the function returns, which puts the bytes on disk before the caller opens the
// path.
QString writeFile(const QByteArray &bytes)
{
    const QString path = TestMain::scratch() + QStringLiteral("/memo-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".m4a");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

// Keeps the walk's order, so a comparison also checks that a parent comes before its children.
QStringList paths(const QList<MemoAtoms::Box> &boxes)
{
    QStringList result;
    for (const MemoAtoms::Box &box : boxes)
        result << box.path;
    return result;
}

} // namespace

TEST(MemoAtoms, TranscriptBehindAnId3Tag)
{
    // An ID3 tag is a 10-byte header plus its content, and a footer adds 10 more: 10 + 40 = 50, or
    // 60 with the footer.
    for (const bool footer : {false, true}) {
        const QByteArray tag = Fixtures::id3Tag(40, footer);
        // The six bytes before the JSON must be skipped, and are not text: the size is given
        // because the first one is zero. The two runs join to " Hello world.\n", which is then
        // trimmed at both ends.
        const QByteArray body = Fixtures::memoFile(QByteArray("\x00\x01junk", 6) +
                                                   Fixtures::transcriptJson({QStringLiteral(" Hello"), QStringLiteral(" world.\n")}));
        const QString path = writeFile(tag + body);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(MemoAtoms::id3Size(file), quint64(footer ? 60 : 50));
        const QList<MemoAtoms::Box> boxes = MemoAtoms::boxes(path);
        EXPECT_EQ(paths(boxes), (QStringList{QStringLiteral("ftyp"), QStringLiteral("moov"), QStringLiteral("moov/mvhd"),
                                             QStringLiteral("moov/trak"), QStringLiteral("moov/trak/tkhd"), QStringLiteral("moov/trak/mdia"),
                                             QStringLiteral("moov/trak/mdia/minf"), QStringLiteral("moov/trak/mdia/minf/stbl"),
                                             QStringLiteral("moov/udta"), QStringLiteral("moov/udta/tsrp"), QStringLiteral("mdat")}));
        // Offsets count from the start of the file, not from the end of the tag.
        EXPECT_EQ(boxes[0].offset, quint64(tag.size()));
        EXPECT_EQ(MemoAtoms::transcript(path), QStringLiteral("Hello world."));
    }
    // Short files and files without a tag are walked from the start.
    const QString tiny = writeFile("ID3");
    QFile file(tiny);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(MemoAtoms::id3Size(file), 0u);
    EXPECT_TRUE(MemoAtoms::boxes(tiny).isEmpty());
    EXPECT_TRUE(MemoAtoms::boxes(TestMain::scratch() + QStringLiteral("/missing.m4a")).isEmpty());
}

TEST(MemoAtoms, MalformedBoxesEndTheirLevel)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList paths;
    };
    const QByteArray free8 = mp4Box("free", QByteArray());
    // A 32-bit size of 1 means that the real size follows as 64 bits. Here that is 8, less than
    // the 16 bytes the two headers take, so stepping by it would land inside the box's own header.
    QByteArray wideEight = QByteArray("\0\0\0\1wide", 8);
    wideEight.append(QByteArray("\0\0\0\0\0\0\0\x08", 8));
    // A bad size stops only the level it is in. In the cases with a bad box inside moov, the free
    // box before it is listed and the one after it, where there is one, is not, yet the walk goes
    // on behind moov because moov's own size is good. The size 0x40 claims 64 bytes where 8 are
    // left, and 0x1000 claims 4096 where 24 are left.
    const QList<Case> cases{
        {"64-bit size", mp4Box("moov", mp4Box("udta", mp4Box("tsrp", "x"), true)) + free8,
         {QStringLiteral("moov"), QStringLiteral("moov/udta"), QStringLiteral("moov/udta/tsrp"), QStringLiteral("free")}},
        {"64-bit size of 8 ends its level", mp4Box("moov", free8 + wideEight + free8) + free8,
         {QStringLiteral("moov"), QStringLiteral("moov/free"), QStringLiteral("free")}},
        {"size 4 ends its level", mp4Box("moov", free8 + QByteArray("\0\0\0\4abcd", 8) + free8) + free8,
         {QStringLiteral("moov"), QStringLiteral("moov/free"), QStringLiteral("free")}},
        {"past its container", mp4Box("moov", free8 + QByteArray("\0\0\0\x40tsrp", 8)) + free8,
         {QStringLiteral("moov"), QStringLiteral("moov/free"), QStringLiteral("free")}},
        {"past the file", free8 + QByteArray("\0\0\x10\0mdat", 8) + QByteArray(16, 'x'), {QStringLiteral("free")}},
        {"size 0 runs to the container's end", mp4Box("moov", QByteArray("\0\0\0\0udta", 8) + mp4Box("tsrp", "x")) + free8,
         {QStringLiteral("moov"), QStringLiteral("moov/udta"), QStringLiteral("moov/udta/tsrp"), QStringLiteral("free")}},
        {"meta skips version and flags", mp4Box("meta", QByteArray(4, '\0') + mp4Box("ilst", QByteArray())),
         {QStringLiteral("meta"), QStringLiteral("meta/ilst")}},
        {"stbl is not entered", mp4Box("stbl", mp4Box("stsd", QByteArray())), {QStringLiteral("stbl")}},
    };
    for (const Case &each : cases)
        EXPECT_EQ(paths(MemoAtoms::boxes(writeFile(each.bytes))), each.paths) << each.name;

    // Eight levels are listed, the ninth is not.
    QByteArray nested = mp4Box("free", QByteArray());
    // Nine udta boxes around one free box make ten levels, so a walk without a depth limit would
    // list 10.
    for (int i = 0; i < 9; ++i)
        nested = mp4Box("udta", nested);
    EXPECT_EQ(MemoAtoms::boxes(writeFile(nested)).size(), 8);
    // The 401st box is never read.
    QByteArray many;
    for (int i = 0; i < 450; ++i)
        many += free8;
    EXPECT_EQ(MemoAtoms::boxes(writeFile(many)).size(), MemoAtoms::mostBoxes);
}

TEST(MemoAtoms, PayloadLimitAndTranscriptJson)
{
    // Two braces and the padding come to exactly the limit, which is still accepted; the next file
    // holds one space more and is refused.
    const QByteArray exact = QByteArray("{}") + QByteArray(int(MemoAtoms::transcriptLimit) - 2, ' ');
    const QString atLimit = writeFile(mp4Box("tsrp", exact));
    EXPECT_EQ(MemoAtoms::payload(atLimit, QStringLiteral("tsrp"), MemoAtoms::transcriptLimit)->size(), exact.size());
    const QString overLimit = writeFile(mp4Box("moov", mp4Box("udta", mp4Box("tsrp", exact + ' '))));
    EXPECT_FALSE(MemoAtoms::payload(overLimit, QStringLiteral("tsrp"), MemoAtoms::transcriptLimit));
    EXPECT_FALSE(MemoAtoms::transcript(overLimit));
    // The first of several wins, at any depth.
    const QString two = writeFile(mp4Box("moov", mp4Box("udta", mp4Box("tsrp", "first"))) + mp4Box("tsrp", "second"));
    EXPECT_EQ(MemoAtoms::payload(two, QStringLiteral("tsrp"), 100), QByteArray("first"));
    // The type must match as a whole: "sp" is only the end of "tsrp".
    EXPECT_FALSE(MemoAtoms::payload(two, QStringLiteral("sp"), 100));

    struct Case {
        QByteArray json;
        std::optional<QString> text;
    };
    // Text is made from the strings in runs, and other entries are passed over, so "A", an object
    // and "B" give "AB". Bytes before the first brace are allowed, but bytes after the JSON are
    // not. Runs that hold only white space count as no transcript, just like a value of the wrong
    // type.
    const QList<Case> cases{
        {"xx{\"attributedString\":{\"runs\":[\"A\",{\"t\":1},\"B\"]}}", QStringLiteral("AB")},
        {"{\"attributedString\":{\"runs\":[\"  \",{},\"\\n\"]}}", std::nullopt},
        {"{\"attributedString\":{\"runs\":{}}}", std::nullopt},
        {"{\"attributedString\":\"x\"}", std::nullopt},
        {"[\"attributedString\"]", std::nullopt},
        {"no json", std::nullopt},
        {"{\"attributedString\":{\"runs\":[\"a\"]}} trailing", std::nullopt},
    };
    for (const Case &each : cases)
        EXPECT_EQ(MemoAtoms::transcript(each.json), each.text) << each.json.constData();
}

TEST(MemoAtoms, Shape)
{
    QJsonArray numbers;
    for (int i = 0; i < 120; ++i)
        numbers.append(i);
    QJsonArray strings;
    // The lengths 1 to 5 give five different shapes. The count covers every element, but only the
    // first three different shapes are spelt out.
    for (int i = 1; i <= 5; ++i)
        strings.append(QString(i, QLatin1Char('s')));
    QJsonValue deep = QStringLiteral("end");
    // Six objects are nested and five are printed; an ellipsis stands for the sixth.
    for (int i = 0; i < 6; ++i)
        deep = QJsonObject{{QStringLiteral("k"), deep}};
    EXPECT_EQ(MemoAtoms::shape(numbers), QStringLiteral("[120 \u00D7 num]"));
    EXPECT_EQ(MemoAtoms::shape(strings), QStringLiteral("[5 \u00D7 str(1) | str(2) | str(3)]"));
    EXPECT_EQ(MemoAtoms::shape(deep), QStringLiteral("{k: {k: {k: {k: {k: \u2026}}}}}"));
    // Keys come out sorted whatever the order they were added in, and a boolean is reported as
    // num.
    EXPECT_EQ(MemoAtoms::shape(QJsonObject{{QStringLiteral("b"), QJsonValue::Null}, {QStringLiteral("a"), true}, {QStringLiteral("c"), QJsonObject()}}),
              QStringLiteral("{a: num, b: null, c: {}}"));
    EXPECT_EQ(MemoAtoms::shape(QJsonArray()), QStringLiteral("[0 \u00D7 ]"));
    // Length is counted in characters as a reader sees them: the letter with its combining accent
    // is one and the emoji is another, though the QString holds four UTF-16 units.
    EXPECT_EQ(MemoAtoms::shape(QStringLiteral("e\u0301\U0001F600")), QStringLiteral("str(2)"));
}

TEST(VoiceMemosConnector, RecordingsBecomeItems)
{
    Fixtures::HomeTree tree;
    const VoiceMemosConnector memos;
    EXPECT_EQ(memos.access(), Access::denied);
    // Missing access must surface as an error, since an empty list would look like a store without
    // recordings.
    EXPECT_THROW(TestLoop::awaitTask(memos.fetch()), ReadError);

    const QString folder = Fixtures::voiceMemosFolder();
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/20240101 101010.m4a"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Fixtures::memoFile(Fixtures::transcriptJson({QStringLiteral("Line one\nline two")}), true));
    // Closed here so that the buffered bytes are on disk when the connector reads the recording.
    file.close();
    // Each row tests one rule. Row 1 has a path from elsewhere, so only its file name can lead to
    // the recording in the folder. Row 2 has an empty title and a date in nanoseconds:
    // 700000000000000000 / 1000000000 = 700000000 seconds. Row 3 has no title, a zero date and a
    // file that does not exist. Row 4 has its last column set and is left out, which makes five
    // rows four items. Row 5 has a path that names a parent folder, not a file.
    Fixtures::voiceMemosDatabase({
        QStringLiteral("INSERT INTO ZCLOUDRECORDING VALUES (1, 'Standup', NULL, 700000000, 125.7, "
                       "'/Users/someone/elsewhere/20240101 101010.m4a', NULL)"),
        QStringLiteral("INSERT INTO ZCLOUDRECORDING VALUES (2, '', 'secret', 700000000000000000, 60, NULL, NULL)"),
        QStringLiteral("INSERT INTO ZCLOUDRECORDING VALUES (3, NULL, NULL, 0, 59.9, 'missing.m4a', NULL)"),
        QStringLiteral("INSERT INTO ZCLOUDRECORDING VALUES (4, 'Evicted', NULL, 800000000, 1, NULL, 5)"),
        QStringLiteral("INSERT INTO ZCLOUDRECORDING VALUES (5, 'Upward', NULL, 600000000, 0, '..', NULL)"),
    });
    // The same connector object was denied above, so access is looked up on each call and not kept
    // from construction.
    EXPECT_EQ(memos.access(), Access::granted);
    const QList<Item> items = TestLoop::awaitTask(memos.fetch());
    // Sorted by the stored values, whatever their time base.
    ASSERT_EQ(items.size(), 4);
    // The raw dates 700000000000000000, 700000000, 600000000 and 0 give the order 2, 1, 5, 3. Rows
    // 2 and 1 end up with equal times, so sorting by the converted dates would not settle which
    // comes first.
    EXPECT_EQ(items[0].id, QStringLiteral("voicememos:2"));
    EXPECT_EQ(items[0].title, QStringLiteral("New Recording"));
    EXPECT_EQ(items[0].snippet, QStringLiteral("1 min 0 s"));
    EXPECT_EQ(items[0].modified, Date{700000000});
    const Item &standup = items[1];
    EXPECT_EQ(standup.id, QStringLiteral("voicememos:1"));
    EXPECT_EQ(standup.title, QStringLiteral("Standup"));
    // Seconds are cut off, not rounded: 125.7 gives 2 min 5 s, and 59.9 further down stays 59 s.
    // The line break in the transcript becomes a space here, while the body keeps it.
    EXPECT_EQ(standup.snippet, QStringLiteral("2 min 5 s \u00B7 Line one line two"));
    EXPECT_EQ(standup.body, QStringLiteral("Line one\nline two"));
    EXPECT_EQ(standup.container, QStringLiteral("Voice Memos"));
    EXPECT_EQ(standup.kind, QStringLiteral("memo"));
    EXPECT_EQ(standup.modified, Date{700000000});
    EXPECT_EQ(items[2].id, QStringLiteral("voicememos:5"));
    EXPECT_EQ(items[2].snippet, QStringLiteral("0 s"));
    EXPECT_EQ(items[3].snippet, QStringLiteral("59 s"));
    EXPECT_EQ(items[3].body, QString());
    // A stored date of 0 means no date, not the start of the time base.
    EXPECT_FALSE(items[3].modified);

    // An older store without the date column reads empty, not as an error.
    QFile::remove(folder + QStringLiteral("/CloudRecordings.db"));
    Fixtures::sqliteFile(folder + QStringLiteral("/CloudRecordings.db"), {QStringLiteral("CREATE TABLE ZCLOUDRECORDING(Z_PK INTEGER)")});
    EXPECT_TRUE(memos.read().isEmpty());
}

TEST(MemoProbe, DescribesTheStore)
{
    Fixtures::HomeTree tree;
    EXPECT_EQ(MemoProbe::lines(), (QStringList{QStringLiteral("== Voice Memos"), QStringLiteral("  no access")}));

    const QString folder = Fixtures::voiceMemosFolder();
    QDir().mkpath(folder);
    EXPECT_EQ(MemoProbe::lines(), (QStringList{QStringLiteral("== Voice Memos"), QStringLiteral("  files by kind: "),
                                               QStringLiteral("  recordings 0, with a tsrp box 0")}));

    // ASSERT_TRUE needs a function that returns nothing, and a failure leaves only this lambda,
    // not the test.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile out(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    const QByteArray json = Fixtures::transcriptJson({QStringLiteral("Hi")});
    write(QStringLiteral("a.m4a"), Fixtures::memoFile(json, true));
    write(QStringLiteral("b.M4A"), Fixtures::memoFile(json));
    // A tsrp box at the top level, without a moov around it, still counts as a recording with a
    // tsrp box.
    write(QStringLiteral("c.m4a"), mp4Box("tsrp", "plainly not json"));
    write(QStringLiteral("noext"), "x");
    QDir().mkpath(folder + QStringLiteral("/x.composition"));
    write(QStringLiteral("x.composition/manifest.plist"), "x");
    write(QStringLiteral("x.composition/audio"), "x");
    Fixtures::voiceMemosDatabase({QStringLiteral("INSERT INTO ZCLOUDRECORDING(Z_PK) VALUES (1), (2)")});
    // The second table must stay out of the report, which lists the columns of ZCLOUDRECORDING
    // only.
    Fixtures::sqliteFile(folder + QStringLiteral("/CloudRecordings.db"), {QStringLiteral("CREATE TABLE other(x)")});

    const QStringList lines = MemoProbe::lines();
    // Taken from the file without a tag, so the tagged a.m4a must report the same bytes once its
    // 40 bytes are skipped.
    const QString head = QString::fromLatin1(Fixtures::memoFile(json).left(8).toHex());
    // Extensions are counted without regard to case, so b.M4A is one of the three m4a files. Box
    // sizes include their 8-byte headers: moov is 8 + 108 + 84 + 104 = 304. In c.m4a the 16 bytes
    // of text make a box of 24, hence the 0x18 that starts its head line, and the magic is the
    // first 8 bytes of that text in hex. Files with equal layouts or shapes share one line with a
    // count.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("== Voice Memos"),
                         QStringLiteral("  files by kind: (folder) 1, composition 1, db 1, m4a 3"),
                         QStringLiteral("  ZCLOUDRECORDING (2 rows): ZCUSTOMLABEL,ZDATE,ZDURATION,ZENCRYPTEDTITLE,ZEVICTIONDATE,ZPATH,Z_PK"),
                         // "noext" is a file: nothing inside it can be listed
                         QStringLiteral("  a folder holds:  (0 files)"),
                         QStringLiteral("  a folder holds: (none), plist (2 files)"),
                         QStringLiteral("  after a 40 B tag: ") + head,
                         QStringLiteral("  after a 0 B tag: ") + head,
                         QStringLiteral("  after a 0 B tag: 0000001874737270"),
                         QStringLiteral("  recordings 3, with a tsrp box 3"),
                         // the tag is no box: both files share one layout
                         QStringLiteral("  boxes (2 files): 0 kB: ftyp(20) moov(304) moov/mvhd(108) moov/trak(84) moov/trak/tkhd(28) "
                                        "moov/trak/mdia(48) moov/trak/mdia/minf(40) moov/trak/mdia/minf/stbl(32) moov/udta(104) "
                                        "moov/udta/tsrp(96) mdat(72)"),
                         QStringLiteral("  boxes (1 files): 0 kB: tsrp(24)"),
                         QStringLiteral("  tsrp shape (2 files): {attributedString: {runs: [2 \u00D7 str(2) | {timeRange: [2 \u00D7 \u2026]}]}, "
                                        "locale: {identifier: str(5)}}"),
                         QStringLiteral("  tsrp shape (1 files): not JSON, 16 B, magic 706c61696e6c7920"),
                     }));
}
} // namespace QUILLORY_UNITY_ID
