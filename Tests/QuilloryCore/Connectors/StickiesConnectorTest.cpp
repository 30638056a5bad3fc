/*
 * Checks the path from a sticky note's rich text to an item. The first test feeds documents
 * straight to the text extractor and compares the plain characters. The second puts note packages
 * on disk and checks which become items and how title, snippet and body are cut from the extracted
 * text. Both use the same long sample note, so a change to it affects the expectations of both.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/ReadError.h"
#include "Connectors/RtfText.h"
#include "Connectors/StickiesConnector.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/QtPrinters.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The shape the note editor writes: header tables, a starred colour table, line ends as "\"
// followed by a new line.
const QByteArray cocoaNote =
    "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2759\n"
    "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil\\fcharset128 HiraginoSans-W3;}\n"
    "{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;}\n"
    "{\\*\\expandedcolortbl;;\\cssrgb\\c0\\c0\\c0;}\n"
    "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww9000\\viewh8400\\viewkind0\n"
    "\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n"
    "\n"
    "\\f0\\fs24 \\cf2 \\\n"
    "Caf\\'e9 list \\'96 {\\b week {\\i one}}\\\n"
    "\\\n"
    "Milk\\tab 2 \\uc0\\u8364 , {\\field{\\*\\fldinst{HYPERLINK \"https://shop.example\"}}{\\fldrslt shop}}\\\n"
    "\\f1 \\uc1\\u26085 ?\\u26412 ?\\u-10179 ?\\u-8704 ? \\{braces\\} and \\\\slash\\\n"
    "{{\\NeXTGraphic Pasted Graphic.tiff \\width640 \\height480 \\appleattachmentpadding0 \\appleembedattachment0 \\appleaqc\n"
    "}\\'ac}}";

} // namespace

TEST(RtfText, PlainCharactersOfRealLookingDocuments)
{
    struct Case {
        const char *name;
        QByteArray rtf;
        // No value means the input isn't rich text, which differs from rich text that holds no
        // characters.
        std::optional<QString> text;
    };
    const QList<Case> cases{
        {"note", cocoaNote,
         QStringLiteral("\nCaf\u00E9 list \u2013 week one\n\nMilk\t2 \u20AC, shop\n\u65E5\u672C\U0001F600 {braces} and \\slash\n")},
        {"ucN fallback of two", "{\\rtf1 a\\uc2\\u233\\'65\\'65 b}", QStringLiteral("a\u00E9 b")},
        {"fallback ends at a group", "{\\rtf1 \\uc3\\u233 x{y}z}", QStringLiteral("\u00E9yz")},
        {"uc is scoped to its group", "{\\rtf1 {\\uc0 \\u233}\\u233 e!}", QStringLiteral("\u00E9\u00E9!")},
        {"par and line", "{\\rtf1 one\\par two\\line three\\par\n}", QStringLiteral("one\ntwo\nthree\n")},
        {"symbols", "{\\rtf1 a\\~b\\-c\\_d\\emdash e\\lquote f\\rquote}", QStringLiteral("a\u00A0bc\u2011d\u2014e\u2018f\u2019")},
        {"unknown starred group dropped", "{\\rtf1 keep{\\*\\foo drop {\\bar drop}}me}", QStringLiteral("keepme")},
        {"info and pict dropped", "{\\rtf1 {\\info{\\title T}}{\\pict\\pngblip 89504e47}text}", QStringLiteral("text")},
        {"binary skipped", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", QStringLiteral("ab")},
        {"mac code page", "{\\rtf1\\mac caf\\'8e}", QStringLiteral("caf\u00E9")},
        {"shift-jis code page", "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", QStringLiteral("\u65E5\u672C")},
        {"negative parameter and numbers", "{\\rtf1\\li-720 x\\fi-360 1}", QStringLiteral("x1")},
        {"unterminated", "{\\rtf1 open {\\b bold", QStringLiteral("open bold")},
        {"leading white space", "\n {\\rtf1 ok}", QStringLiteral("ok")},
        {"not rich text", "plain words", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case &each : cases)
        EXPECT_EQ(RtfText::plainText(each.rtf), each.text) << each.name;
}

TEST(StickiesConnector, NotesBecomeItems)
{
    Fixtures::HomeTree tree;
    const StickiesConnector stickies;
    // The Stickies folder doesn't exist yet, and that counts as denied, not as an empty list of
    // notes.
    EXPECT_EQ(stickies.access(), Access::denied);
    EXPECT_THROW(TestLoop::awaitTask(stickies.fetch()), ReadError);

    const QString base = QStringLiteral("Library/Containers/com.apple.Stickies/Data/Library/Stickies/");
    const Date when = Date::fromSince1970(1700000000);
    tree.file(base + QStringLiteral("A1.rtfd/TXT.rtf"), when, cocoaNote);
    // Blank lines before the text and the spaces around it must not reach the title or body.
    tree.file(base + QStringLiteral("B2.rtfd/TXT.rtf"), when, "{\\rtf1 \\par\\par   Only line   \\par}");
    tree.file(base + QStringLiteral("C3.rtfd/TXT.rtf"), when, "{\\rtf1 " + QByteArray(5000, 'x') + "}");
    // Only the lower-case extension is taken, so this package gives no item.
    tree.file(base + QStringLiteral("D4.RTFD/TXT.rtf"), when, "{\\rtf1 Shouting}");
    // Holds nothing but white space once extracted, so it is left out, like the broken F6 and the
    // G7 package without a text file.
    tree.file(base + QStringLiteral("E5.rtfd/TXT.rtf"), when, "{\\rtf1 \\par  \\tab }");
    tree.file(base + QStringLiteral("F6.rtfd/TXT.rtf"), when, "not rtf");
    tree.folder(base + QStringLiteral("G7.rtfd"));
    EXPECT_EQ(stickies.access(), Access::granted);

    QList<Item> items = TestLoop::awaitTask(stickies.fetch());
    // Sorting by id makes the indexes below independent of the order in which the folder is
    // listed.
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.id < b.id; });
    ASSERT_EQ(items.size(), 3);
    const Item &note = items[0];
    EXPECT_EQ(note.id, QStringLiteral("stickies:A1.rtfd"));
    EXPECT_EQ(note.source, Source::stickies);
    EXPECT_EQ(note.title, QStringLiteral("Caf\u00E9 list \u2013 week one"));
    // The blank line after the title becomes the snippet's leading blank.
    EXPECT_EQ(note.snippet, QStringLiteral(" Milk\t2 \u20AC, shop \u65E5\u672C\U0001F600 {braces} and \\slash"));
    // The line breaks at both ends of the extracted text are trimmed, while the blank line inside
    // stays.
    EXPECT_EQ(note.body, QStringLiteral("Caf\u00E9 list \u2013 week one\n\nMilk\t2 \u20AC, shop\n\u65E5\u672C\U0001F600 {braces} and \\slash"));
    EXPECT_EQ(note.container, QStringLiteral("Stickies"));
    EXPECT_EQ(note.colorHex, QStringLiteral("#FFD60A"));
    EXPECT_FALSE(note.url);
    EXPECT_EQ(note.kind, QStringLiteral("sticky"));
    EXPECT_EQ(note.modified, when);

    EXPECT_EQ(items[1].title, QStringLiteral("Only line"));
    // The title used up the only line, so nothing is left for a snippet.
    EXPECT_EQ(items[1].snippet, QString());
    EXPECT_EQ(items[1].body, QStringLiteral("Only line"));
    // From 5000 characters the title keeps 120 and the body 2000.
    EXPECT_EQ(items[2].title, QString(120, QLatin1Char('x')));
    EXPECT_EQ(items[2].body.size(), 2000);

    // The notes are still on disk, so the failure comes from the refused folder alone. The check
    // stays in force until the end of the test.
    DiskAccess::ScopedReadCheck refuse([](const QString &path) { return !path.endsWith(QLatin1String("/Stickies")); });
    EXPECT_EQ(stickies.access(), Access::denied);
    EXPECT_THROW(stickies.read(), ReadError);
}
} // namespace QUILLORY_UNITY_ID
