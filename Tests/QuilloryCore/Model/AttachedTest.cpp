/*
 * Checks how a list of Attached values becomes a JSON string and is read back through the
 * overloads of Attached::stored: a list gives text, text gives a list. Reading is all or nothing,
 * so one bad object yields an empty list. The other tests cover the type worked out from the file
 * name when none is given, the file URL, and equality and hashing over the four fields.
 */
#include "Model/Attached.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace QUILLORY_UNITY_ID {

namespace {

// Reads the text with Qt's own parser, so the key checks do not lean on the reader under test.
// Text that is not a JSON array gives an empty array here.
QJsonArray parsed(const QString &stored)
{
    return QJsonDocument::fromJson(stored.toUtf8()).array();
}

} // namespace

TEST(AttachedTest, StoredFormRoundTrips)
{
    // The explicit length 6 keeps the zero byte and the byte after it in the thumbnail; without it
    // the data would end at "PNG".
    const QList<Attached> files{
        Attached("Plan.pdf", QString("/Users/sam/Downloads/Plan.pdf"), "com.adobe.pdf"),
        Attached("IMG_0001.HEIC", std::nullopt, "public.heic", QByteArray("\x89PNG\0\x01", 6)),
        Attached("notes", std::nullopt, "public.data"),
        Attached("Ünïcode \"quoted\".txt", QString("/tmp/a\\b"), "public.plain-text", QByteArray()),
    };
    const QString stored = Attached::stored(files);
    EXPECT_EQ(Attached::stored(stored), files);
}

TEST(AttachedTest, WritesOnlyThePresentKeys)
{
    const QJsonArray plain = parsed(Attached::stored({Attached("a.txt", std::nullopt, "public.plain-text")}));
    ASSERT_EQ(plain.size(), 1);
    // QJsonObject returns its keys sorted, so the expected lists are alphabetical whatever order
    // the writer used.
    EXPECT_EQ(plain[0].toObject().keys(), (QStringList{"n", "t"}));

    const QJsonArray full = parsed(Attached::stored({Attached("a.png", QString("/a.png"), "public.png", QByteArray("xy"))}));
    EXPECT_EQ(full[0].toObject().keys(), (QStringList{"j", "n", "p", "t"}));
    // Two bytes, 0x78 and 0x79, make three base64 characters and one padding sign.
    EXPECT_EQ(full[0].toObject().value("j").toString(), "eHk=");
    // An empty list is written as an empty string, not as "[]", though reading accepts both.
    EXPECT_EQ(Attached::stored(QList<Attached>{}), QString());
}

TEST(AttachedTest, ReadingAcceptsTheStoredFormAndRejectsAnythingMalformed)
{
    const Attached pdf("a.pdf", std::nullopt, "com.adobe.pdf");
    // Unknown keys such as x are ignored, and a null p or j counts as absent. A missing or null n,
    // a missing t, or a value of the wrong JSON type empties the result.
    const struct {
        const char *text;
        QList<Attached> files;
    } cases[] = {
        {"", {}},
        {"[]", {}},
        {R"([{"n":"a.pdf","t":"com.adobe.pdf"}])", {pdf}},
        {R"([{"t":"com.adobe.pdf","x":1,"n":"a.pdf","p":null}])", {pdf}},
        {R"([{"n":"b.pdf","p":"\/tmp\/b.pdf","t":"com.adobe.pdf"}])",
         {Attached("b.pdf", QString("/tmp/b.pdf"), "com.adobe.pdf")}},
        {R"([{"n":"a.pdf","t":""}])", {pdf}},
        // One object without a type spoils the whole list.
        {R"([{"n":"a.pdf","t":"com.adobe.pdf"},{"n":"b.pdf"}])", {}},
        {R"([{"t":"com.adobe.pdf"}])", {}},
        {R"([{"n":"a.pdf","t":3}])", {}},
        {R"([{"n":"a.pdf","t":"com.adobe.pdf","p":7}])", {}},
        {R"([{"n":"a.pdf","t":"com.adobe.pdf","j":"not base64!"}])", {}},
        {R"([{"n":"a.pdf","t":"com.adobe.pdf","j":null}])", {pdf}},
        {R"([{"n":"a.pdf","t":"com.adobe.pdf","j":5}])", {}},
        {R"([{"n":null,"t":"com.adobe.pdf"}])", {}},
        {R"({"n":"a.pdf","t":"com.adobe.pdf"})", {}},
        {R"(["a.pdf"])", {}},
        {"not json", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Attached::stored(QString::fromUtf8(c.text)), c.files) << c.text;
}

TEST(AttachedTest, EmptyTypeIsDerivedFromTheName)
{
    const struct {
        QString name;
        QString type;
        QString ext;
        bool image;
        bool movie;
    } cases[] = {
        {"Report.pdf", "com.adobe.pdf", "PDF", false, false},
        {"photo.final.JPG", "public.jpeg", "JPG", true, false},
        {"IMG_1.heic", "public.heic", "HEIC", true, false},
        {"clip.mov", "com.apple.quicktime-movie", "MOV", false, true},
        {"Makefile", "public.data", "", false, false},
        {"archive.unknownext", "public.data", "UNKNOWNEXT", false, false},
        {"trailing.", "public.data", "", false, false},
    };
    // The extension is the upper-cased text after the last dot, so "photo.final.JPG" gives JPG and
    // "trailing." gives nothing. An unknown extension is still returned, while the type falls back
    // to public.data.
    for (const auto &c : cases) {
        const Attached file(c.name, std::nullopt, QString());
        EXPECT_EQ(file.type, c.type) << c.name.toStdString();
        EXPECT_EQ(file.ext(), c.ext) << c.name.toStdString();
        EXPECT_EQ(file.isImage(), c.image) << c.name.toStdString();
        EXPECT_EQ(file.isMovie(), c.movie) << c.name.toStdString();
    }
    EXPECT_FALSE(Attached("x", std::nullopt, "public.data").isImage());
    // The type decides, not the name: a .png name does not make an image of an unknown type.
    EXPECT_FALSE(Attached("x.png", std::nullopt, "not a type").isImage());

    // A type cleared after making comes back derived from the name.
    Attached cleared("scan.png", std::nullopt, "public.png");
    cleared.type.clear();
    // The inner call writes the list and the outer one reads it. value(0) gives a default Attached
    // instead of failing if nothing came back.
    EXPECT_EQ(Attached::stored(Attached::stored({cleared})).value(0).type, "public.png");
}

TEST(AttachedTest, UrlOnlyWithPath)
{
    EXPECT_EQ(Attached("a", std::nullopt, "public.data").url(), std::nullopt);
    EXPECT_EQ(Attached("a", QString("/x/a b"), "public.data").url(), QUrl("file:///x/a%20b"));
}

TEST(AttachedTest, EqualityAndHashCoverEveryField)
{
    const Attached base("a.png", QString("/a.png"), "public.png", QByteArray("t"));
    // One copy for each field, so a field left out of the comparison or the hash fails at its own
    // variant.
    QList<Attached> variants(4, base);
    variants[0].name = "b.png";
    variants[1].path.reset();
    variants[2].type = "public.jpeg";
    variants[3].thumb = QByteArray("u");
    for (const Attached &other : variants) {
        EXPECT_NE(other, base);
        EXPECT_NE(qHash(other, 1), qHash(base, 1));
    }
    EXPECT_EQ(qHash(Attached(base), 1), qHash(base, 1));
}
} // namespace QUILLORY_UNITY_ID
