/*
 * Builds a throwaway home folder with files of chosen ages and checks which of them the document
 * and drive connectors list, in which order and with which labels. Ages are given in days before
 * now, so the expected order follows from the numbers passed to daysAgo. Some tests go through
 * fetch() and wait for its task, others call read() directly. A HomeTree has to exist before a
 * connector is asked for anything, since the connectors look inside the home folder it sets up.
 */
#include "Connectors/DocumentsConnector.h"
#include "Connectors/DriveConnector.h"
#include "Fixtures/HomeTree.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

QStringList titles(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items)
        result << item.title;
    return result;
}

} // namespace

TEST(DocumentsConnector, TextEditReadsItsICloudFolderOnly)
{
    Fixtures::HomeTree tree;
    const DocumentsConnector textedit(Source::textedit);
    // With the iCloud folder not there yet, the read gives an empty list instead of an error. The
    // file added next lies in the ordinary Documents folder and must not change that.
    EXPECT_TRUE(textedit.read().isEmpty());
    tree.file(QStringLiteral("Documents/elsewhere.txt"), Fixtures::daysAgo(1));
    EXPECT_TRUE(textedit.read().isEmpty());

    const QString folder = QStringLiteral("Library/Mobile Documents/com~apple~TextEdit/Documents/");
    const QString path = tree.file(folder + QStringLiteral("Letter.rtf"), Fixtures::daysAgo(2));
    tree.file(folder + QStringLiteral(".DS_Store"), Fixtures::daysAgo(1));
    tree.file(folder + QStringLiteral("Drafts/Newer.txt"), Fixtures::daysAgo(1));
    const QList<Item> items = TestLoop::awaitTask(textedit.fetch());
    // The subfolder is an item of its own and comes ahead of the file inside it, while .DS_Store
    // is left out. Newer is one day old and Letter two, so Letter comes last.
    ASSERT_EQ(titles(items), (QStringList{QStringLiteral("Drafts"), QStringLiteral("Newer"), QStringLiteral("Letter")}));
    const Item &letter = items[2];
    EXPECT_EQ(letter.id, QStringLiteral("textedit:") + path);
    EXPECT_EQ(letter.source, Source::textedit);
    EXPECT_EQ(letter.url, path);
    EXPECT_EQ(letter.kind, QStringLiteral("doc"));
    // A file directly in the iCloud folder gets this fixed label. One in a subfolder gets the
    // subfolder's name, as Newer does with "Drafts" below.
    EXPECT_EQ(letter.container, QStringLiteral("TextEdit in iCloud"));
    EXPECT_FALSE(letter.snippet.isEmpty());
    EXPECT_TRUE(letter.modified);
    EXPECT_EQ(items[1].container, QStringLiteral("Drafts"));
}

TEST(DocumentsConnector, OfficeAndIWorkQueries)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("Work/Report.docx"), Fixtures::daysAgo(3));
    tree.file(QStringLiteral("Work/Legacy.doc"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Work/Budget.xlsx"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Work/Plan.pages"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Work/README"), Fixtures::daysAgo(1));

    // Every type becomes a prefix match, and the parts are joined with "||", so one query can
    // cover several document formats.
    EXPECT_EQ(DocumentsConnector::types({QStringLiteral("a.b"), QStringLiteral("c")}),
              QStringLiteral("kMDItemContentType == \"a.b.*\" || kMDItemContentType == \"c.*\""));
    // The old and the new Word format both count. Legacy is one day old and Report three, so
    // Legacy comes first.
    EXPECT_EQ(titles(DocumentsConnector(Source::word).read()), (QStringList{QStringLiteral("Legacy"), QStringLiteral("Report")}));
    EXPECT_EQ(titles(DocumentsConnector(Source::excel).read()), QStringList{QStringLiteral("Budget")});
    const QList<Item> pages = DocumentsConnector(Source::pages).read();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].title, QStringLiteral("Plan"));
    EXPECT_EQ(pages[0].container, QStringLiteral("Work"));
    EXPECT_TRUE(DocumentsConnector(Source::keynote).read().isEmpty());
    // A source that has no document types gives an empty list, not an error.
    EXPECT_TRUE(DocumentsConnector(Source::calendar).read().isEmpty());

    // A hit with no date, kind, tags or type must still make an item. The name has no extension to
    // cut off, so it becomes the title as it stands.
    Spotlight::Hit bare{tree.path(QStringLiteral("Work/README")), QStringLiteral("README"), std::nullopt, QString(), {}, std::nullopt, QString()};
    EXPECT_EQ(DocumentsConnector::item(bare, Source::word, QStringLiteral("doc")).title, QStringLiteral("README"));
    EXPECT_EQ(DocumentsConnector(Source::pages).access(), Access::granted);
    EXPECT_TRUE(TestLoop::awaitTask(DocumentsConnector(Source::pages).requestAccess()));
}

TEST(DriveConnector, FoldersPerProvider)
{
    Fixtures::HomeTree tree;
    EXPECT_TRUE(DriveConnector(Source::googledrive).folders().isEmpty());
    EXPECT_TRUE(DriveConnector(Source::icloud).folders().isEmpty());
    // Folder b is made before a, yet the expected list has a first, so the result does not depend
    // on the order of creation.
    const QString b = tree.folder(QStringLiteral("Library/CloudStorage/GoogleDrive-b@example.com"));
    const QString a = tree.folder(QStringLiteral("Library/CloudStorage/GoogleDrive-a@example.com"));
    const QString box = tree.folder(QStringLiteral("Library/CloudStorage/Dropbox"));
    // The provider's prefix is matched with its case, so this folder must not turn up among the
    // Google Drive ones.
    tree.folder(QStringLiteral("Library/CloudStorage/googledrive-lower"));
    const QString home = tree.folder(QStringLiteral("Dropbox"));
    const QString drive = tree.folder(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs"));
    EXPECT_EQ(DriveConnector(Source::googledrive).folders(), (QStringList{a, b}));
    // Dropbox can live in two places. The one under CloudStorage is listed before the one directly
    // in the home folder.
    EXPECT_EQ(DriveConnector(Source::dropbox).folders(), (QStringList{box, home}));
    EXPECT_EQ(DriveConnector(Source::icloud).folders(), QStringList{drive});
    EXPECT_TRUE(DriveConnector(Source::onedrive).folders().isEmpty());
    // Access counts as granted even though no OneDrive folder exists.
    EXPECT_EQ(DriveConnector(Source::onedrive).access(), Access::granted);
}

TEST(DriveConnector, WidensTheWindowUntilEnoughFilesTurnUp)
{
    Fixtures::HomeTree tree;
    const QString root = QStringLiteral("Library/CloudStorage/OneDrive-Personal/");
    // 29 recent files (hidden ones do not count), and older ones within a year.
    for (int i = 0; i < 29; ++i)
        tree.file(root + QStringLiteral("recent/%1.txt").arg(i), Fixtures::daysAgo(1 + i));
    tree.file(root + QStringLiteral("recent/.hidden"), Fixtures::daysAgo(1));
    for (int i = 0; i < 5; ++i)
        tree.file(root + QStringLiteral("older/%1.txt").arg(i), Fixtures::daysAgo(100 + i));
    tree.file(root + QStringLiteral("ancient.txt"), Fixtures::daysAgo(3000));
    const QList<Item> items = TestLoop::awaitTask(DriveConnector(Source::onedrive).fetch());
    EXPECT_EQ(items.size(), 34);
    // Titles repeat between the two folders: "0" is recent/0.txt at 1 day, and "4" at the end is
    // older/4.txt at 104 days. The folders themselves are not listed, or the count would be above
    // 34.
    EXPECT_EQ(items.front().title, QStringLiteral("0"));
    EXPECT_EQ(items.back().title, QStringLiteral("4"));
    EXPECT_EQ(items.back().kind, QStringLiteral("file"));
    EXPECT_EQ(items.back().container, QStringLiteral("OneDrive › older"));
    EXPECT_TRUE(items.front().id.startsWith(QStringLiteral("onedrive:") + tree.home()));

    // One more recent file makes the first window enough.
    tree.file(root + QStringLiteral("recent/29.txt"), Fixtures::daysAgo(30));
    // The five older files drop out again, because 30 hits in the first window end the search
    // there.
    EXPECT_EQ(DriveConnector(Source::onedrive).read().size(), 30);

    // Nothing recent at all: the widest window stands, however few.
    Fixtures::HomeTree quiet;
    quiet.file(QStringLiteral("Dropbox/only.txt"), Fixtures::daysAgo(4000));
    EXPECT_EQ(titles(DriveConnector(Source::dropbox).read()), QStringList{QStringLiteral("only")});
}

TEST(DriveConnector, BusyDriveGivesTheNewest300)
{
    Fixtures::HomeTree tree;
    // The files lie 1/10000 of a day, or 8.64 seconds, apart, so all thousand fall within about
    // two and a half hours. The four-digit names follow the same order as the ages, and cutting
    // the newest-first list at 300 must therefore end at f0299.
    for (int i = 0; i < 1000; ++i)
        tree.file(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs/f%1.txt").arg(i, 4, 10, QLatin1Char('0')),
                  Fixtures::daysAgo(i / 10000.0));
    const QList<Item> items = DriveConnector(Source::icloud).read();
    ASSERT_EQ(items.size(), 300);
    EXPECT_EQ(items.front().title, QStringLiteral("f0000"));
    EXPECT_EQ(items.back().title, QStringLiteral("f0299"));
    EXPECT_EQ(items.front().container, QStringLiteral("iCloud Drive"));
}
} // namespace QUILLORY_UNITY_ID
