/*
 * Checks where BundleInfo takes its values from: an Info.plist in the folder set for it, or
 * built-in values when no dictionary can be read there. The fixture gives each test its own
 * scratch folder and points BundleInfo at it before the test body runs. The tests then write the
 * file, damage it or remove it, and ask through dictionary, value and text, which have to agree.
 * The folder is state shared by the whole process, so it is reset after each test.
 */
#include "BundleInfo.h"
#include "PlistValue.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

class BundleInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The running test's name is part of the path, so a file written by one test is not found
        // by another.
        folder = TestMain::scratch() + QStringLiteral("/bundle-") + QString::fromLatin1(info->name());
        ASSERT_TRUE(QDir().mkpath(folder));
        BundleInfo::setFolder(folder);
    }

    // The empty string ends the setting made in SetUp; otherwise later code in the same process
    // would go on asking about this test's folder.
    void TearDown() override { BundleInfo::setFolder(QString()); }

    void writeInfo(const QByteArray &bytes) const
    {
        QFile file(folder + QStringLiteral("/Info.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QString folder;
};

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

TEST_F(BundleInfoTest, WithoutAFileTheBuiltInValuesAreTheDictionary)
{
    const QVariantMap values = BundleInfo::dictionary();
    // QVariantMap hands out its keys sorted, capitals before small letters, so this list has to
    // stay in that order.
    EXPECT_EQ(values.keys(), QStringList({text("CFBundleIdentifier"), text("CFBundleShortVersionString"),
                                          text("CFBundleVersion"), text("QuilloryChannel"),
                                          text("com.apple.developer.icloud-container-environment"),
                                          text("com.apple.developer.icloud-container-identifiers")}));
    EXPECT_EQ(BundleInfo::text(text("CFBundleIdentifier")), text("com.pemvar.quillory"));
    // A developer build sends to the development environment.
    EXPECT_EQ(BundleInfo::text(text("com.apple.developer.icloud-container-environment")),
              BundleInfo::text(text("QuilloryChannel")) == text("release") ? text("Production") : text("Development"));
    EXPECT_EQ(BundleInfo::value(text("com.apple.developer.icloud-container-identifiers")),
              QVariant(QVariantList{text("iCloud.com.pemvar.quillory")}));
    const std::optional<QString> version = BundleInfo::text(text("CFBundleShortVersionString"));
    ASSERT_TRUE(version);
    // Groups of digits joined by single dots: 1 and 1.2.10 match, while 1. and v1.2 do not.
    EXPECT_TRUE(QRegularExpression(text("^\\d+(\\.\\d+)*$")).match(*version).hasMatch()) << version->toStdString();
    EXPECT_TRUE(BundleInfo::text(text("CFBundleVersion")).value_or(QString()).size() > 0);
    EXPECT_TRUE(BundleInfo::text(text("QuilloryChannel")).value_or(QString()).size() > 0);
    // The next test puts this key in its file, so its absence here shows that the value read there
    // comes from the file.
    EXPECT_EQ(BundleInfo::value(text("QuilloryUpdateProbe")), std::nullopt);
}

TEST_F(BundleInfoTest, TheFileIsTheWholeDictionaryInEitherForm)
{
    const QVariantMap builtIn = BundleInfo::dictionary();
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\"><dict>\n"
                           "<key>CFBundleVersion</key><string>34</string>\n"
                           "<key>QuilloryChannel</key><string>release</string>\n"
                           "<key>QuilloryUpdateProbe</key><integer>7</integer>\n"
                           "</dict></plist>\n";
    // The map both forms must read as. The binary form is made from it, while the XML above spells
    // out the same three entries by hand.
    const QVariantMap written{{text("CFBundleVersion"), text("34")},
                              {text("QuilloryChannel"), text("release")},
                              {text("QuilloryUpdateProbe"), qint64(7)}};
    // The second round writes over the first one's file, so the binary form is read from the same
    // path with no reset between.
    for (const QByteArray &bytes : {xml, PlistValue::binary(written)}) {
        writeInfo(bytes);
        EXPECT_EQ(BundleInfo::dictionary(), written);
        EXPECT_EQ(BundleInfo::text(text("CFBundleVersion")), text("34"));
        EXPECT_EQ(BundleInfo::text(text("QuilloryChannel")), text("release"));
        // Keys the file does not name are absent: the built-in values are not mixed in.
        EXPECT_EQ(BundleInfo::value(text("CFBundleIdentifier")), std::nullopt);
        EXPECT_EQ(BundleInfo::text(text("CFBundleShortVersionString")), std::nullopt);
        // A value that is no text is there, but no text.
        EXPECT_EQ(BundleInfo::value(text("QuilloryUpdateProbe")), QVariant(qint64(7)));
        // The value 7 is not turned into the text "7": value answers with the number and text with
        // nothing.
        EXPECT_EQ(BundleInfo::text(text("QuilloryUpdateProbe")), std::nullopt);
    }

    // An empty dictionary is a dictionary too: the bundle has no information at all.
    writeInfo(PlistValue::binary(QVariantMap()));
    // The built-in values stay out here, although the file names no key. Having a readable
    // dictionary decides, not having entries in it.
    EXPECT_EQ(BundleInfo::dictionary(), QVariantMap());
    EXPECT_EQ(BundleInfo::text(text("CFBundleVersion")), std::nullopt);

    // Each call reads the file as it is now.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Info.plist")));
    EXPECT_EQ(BundleInfo::dictionary(), builtIn);
}

TEST_F(BundleInfoTest, AFileThatHoldsNoDictionaryChangesNothing)
{
    const QVariantMap builtIn = BundleInfo::dictionary();
    const QByteArray binary = PlistValue::binary(QVariantMap{{text("CFBundleVersion"), text("34")}});
    // In order: no bytes, plain words, a binary list cut in half, XML whose tags are never closed,
    // and two well-formed lists whose root is an array and a text instead of a dictionary.
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("not a property list"),
        binary.left(binary.size() / 2),
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleVersion</key><string>34</string>",
        PlistValue::binary(QVariantList{text("CFBundleVersion"), text("34")}),
        PlistValue::binary(text("CFBundleVersion")),
    };
    for (const QByteArray &bytes : damaged) {
        // The bytes are shown as hex because some of the inputs are binary and would not print.
        SCOPED_TRACE(bytes.toHex().toStdString());
        writeInfo(bytes);
        EXPECT_EQ(BundleInfo::dictionary(), builtIn);
        // Several of these inputs do contain 34, so this catches a reader that keeps what it had
        // before the damage.
        EXPECT_NE(BundleInfo::text(text("CFBundleVersion")), text("34"));
    }

    // Something that cannot be read as a file at all.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Info.plist")));
    // A folder with the file's name exists but cannot be opened and read as a file.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Info.plist")));
    EXPECT_EQ(BundleInfo::dictionary(), builtIn);
}
} // namespace QUILLORY_UNITY_ID
