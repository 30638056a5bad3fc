/*
 * Checks how a file path is shortened to a readable place, and how search hits are filtered,
 * ordered and tagged. The first test works on path strings alone; the second searches real files
 * in a temporary home tree.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/Spotlight.h"
#include "Fixtures/HomeTree.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(Spotlight, PlaceLabels)
{
    // Fixes the home folder, so that the paths below count as lying inside it.
    DiskAccess::ScopedHome home(QStringLiteral("/Users/u"));
    const struct {
        const char *path;
        const char *place;
    } cases[] = {
        {"/Users/u/Library/Mobile Documents/com~apple~Pages/Documents/a.pages", "Pages in iCloud"},
        {"/Users/u/Library/Mobile Documents/com~apple~Pages/Documents/Work/Q3/a.pages", "Work/Q3"},
        {"/Users/u/Library/Mobile Documents/com~apple~CloudDocs/a.txt", "iCloud Drive"},
        {"/Users/u/Library/Mobile Documents/com~apple~CloudDocs/Trips/2024/a.txt", "Trips/2024"},
        {"/Users/u/Library/Mobile Documents/com~apple~CloudDocs/A/B/C/a.txt", "A/B/C"},
        {"/Users/u/Library/Mobile Documents/iCloud~com~example~App/Documents/a.txt", "Documents"},
        {"/Users/u/Library/CloudStorage/GoogleDrive-a/My Drive/Team/Specs/Old/a.doc", "Google Drive › Specs/Old"},
        {"/Users/u/Library/CloudStorage/GoogleDrive-a/My Drive/a.doc", "Google Drive"},
        {"/Users/u/Library/CloudStorage/Dropbox/a.txt", "Dropbox"},
        {"/Users/u/Library/CloudStorage/OneDrive-Personal/X/a.txt", "OneDrive › X"},
        {"/Users/u/Library/CloudStorage/Box-Box/A/B/C/a.txt", "Cloud › B/C"},
        {"/Users/u/Documents/Work/Plans/2025/a.txt", "Plans/2025"},
        {"/Users/u/a.txt", "u"},
        {"/tmp/x/a.txt", "x"},
    };
    // Labels are decoded as UTF-8 because some contain "›". Deep paths keep their last folders:
    // Documents/Work/Plans/2025 becomes "Plans/2025".
    for (const auto &c : cases)
        EXPECT_EQ(Spotlight::place(QString::fromUtf8(c.path)), QString::fromUtf8(c.place)) << c.path;
}

TEST(Spotlight, FindDropsTrashContainersAndBundlesAndSortsNewestFirst)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("Docs/new.txt"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Docs/old.txt"), Fixtures::daysAgo(9));
    tree.file(QStringLiteral("Library/Containers/com.x/Data/c.txt"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Apps/Tool.app/Contents/d.txt"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Docs/Trash/.Trash/e.txt"), Fixtures::daysAgo(1));
    tree.file(QStringLiteral("Docs/tagged.txt"), Fixtures::daysAgo(5));
    tree.tag(QStringLiteral("Docs/tagged.txt"), {QStringLiteral("Red\n6"), QStringLiteral("\nodd")});

    const QList<Spotlight::Hit> hits = Spotlight::find(QStringLiteral("kMDItemFSName == \"*.txt\""), std::nullopt, 50);
    QStringList names;
    for (const Spotlight::Hit &hit : hits)
        names << hit.name;
    // Ages of 1, 5 and 9 days give this order. The other three files match the query too but lie
    // in a container, an app bundle and the trash.
    EXPECT_EQ(names, (QStringList{QStringLiteral("new.txt"), QStringLiteral("tagged.txt"), QStringLiteral("old.txt")}));
    // A tag is kept up to its line break, so "Red\n6" gives "Red" and "\nodd" gives an empty name.
    EXPECT_EQ(hits[1].tags, (QStringList{QStringLiteral("Red"), QString()}));
    EXPECT_EQ(hits[1].type, QStringLiteral("public.plain-text"));
    EXPECT_EQ(hits[1].path, tree.path(QStringLiteral("Docs/tagged.txt")));
    // A query that can't be parsed gives no hits and doesn't throw.
    EXPECT_TRUE(Spotlight::find(QStringLiteral("not a query"), std::nullopt, 50).isEmpty());
}
} // namespace QUILLORY_UNITY_ID
