/*
 * Compares the fixed entries of OpenOnlyApp and BrindleLink with their expected order, texts and
 * identifiers, and checks through SourceInfo::of that none of them is also a source.
 */
#include "Model/BrindleLink.h"
#include "Model/OpenOnlyApp.h"
#include "Model/Source.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace QUILLORY_UNITY_ID {

TEST(CatalogueTest, OpenOnlyApps)
{
    const QList<OpenOnlyApp> &all = OpenOnlyApp::all();
    QStringList ids;
    for (const OpenOnlyApp &app : all)
        ids.append(app.id);
    // The order counts, and the indexes below rest on it: all[2] is journal and all[4] is maps.
    EXPECT_EQ(ids, (QStringList{"stocks", "news", "journal", "weather", "maps", "home", "clock"}));
    EXPECT_EQ(all[2].why, "Entries stay inside Journal. Quillory can start a new one.");
    EXPECT_EQ(all[4].bundleID, "com.apple.Maps");
    // None of them is a source the app reads.
    for (const OpenOnlyApp &app : all)
        EXPECT_EQ(SourceInfo::of(app.bundleID), std::nullopt) << app.id.toStdString();
}

TEST(CatalogueTest, BrindleLink)
{
    EXPECT_EQ(BrindleLink::macTarget(true), BrindleLink::macID());
    EXPECT_EQ(BrindleLink::macTarget(false), BrindleLink::site());
    EXPECT_EQ(BrindleLink::line(true), "Your music library lives in Brindle.");
    // The host is taken from site() instead of being written out, so the text shown and the link
    // must agree. An empty host stops the test, as the comparison would then prove little.
    const QString host = QUrl(BrindleLink::site()).host();
    ASSERT_FALSE(host.isEmpty());
    EXPECT_EQ(BrindleLink::line(false), "Your music library, organized. Opens " + host + ".");
    EXPECT_EQ(BrindleLink::name(), "Brindle");
    EXPECT_EQ(BrindleLink::phoneLine(), "Your music library, organized. Opens the App Store.");
    EXPECT_EQ(SourceInfo::of(BrindleLink::macID()), std::nullopt);
    EXPECT_EQ(QUrl(BrindleLink::phoneStore()).scheme(), "https");
}
} // namespace QUILLORY_UNITY_ID
