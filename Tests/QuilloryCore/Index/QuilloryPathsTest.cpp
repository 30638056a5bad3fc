/*
 * Checks where the support folder lies in three situations: under XDG_DATA_HOME, under the home
 * folder without it, and under an override that wins over both. The tests rely on XDG_DATA_HOME
 * pointing at "data" in the scratch folder when they start, so the fixture must undo every change.
 */
#include "Index/QuilloryPaths.h"

#include "TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>

namespace QUILLORY_UNITY_ID {

namespace {

// Restores the process-wide override and XDG_DATA_HOME after each test.
class QuilloryPathsTest : public ::testing::Test {
protected:
    void SetUp() override { savedData = qgetenv("XDG_DATA_HOME"); }
    void TearDown() override
    {
        QuilloryPaths::setOverride(std::nullopt);
        qputenv("XDG_DATA_HOME", savedData);
    }
    QByteArray savedData;
};

} // namespace

TEST_F(QuilloryPathsTest, SupportIsTheDataFolderPlusQuilloryAndTouchesNothing)
{
    const QString data = TestMain::scratch() + QStringLiteral("/data");
    EXPECT_EQ(QuilloryPaths::support(), data + QStringLiteral("/Quillory"));
    EXPECT_EQ(QuilloryPaths::support(), QuilloryPaths::support());
    // Asking for the path must not create the folder.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/Quillory")));
    EXPECT_FALSE(QuilloryPaths::override().has_value());
}

TEST_F(QuilloryPathsTest, FallsBackToLocalShareWithoutXdgDataHome)
{
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(QuilloryPaths::support(), QDir::homePath() + QStringLiteral("/.local/share/Quillory"));
}

TEST_F(QuilloryPathsTest, OverrideStandsInForTheLibraryFolder)
{
    const QString check = TestMain::scratch() + QStringLiteral("/check");
    QuilloryPaths::setOverride(check);
    EXPECT_EQ(QuilloryPaths::override(), check);
    // An override gets an "Application Support" level that the XDG path does not have.
    EXPECT_EQ(QuilloryPaths::support(), check + QStringLiteral("/Application Support/Quillory"));
    EXPECT_FALSE(QFileInfo::exists(check));

    // A trailing slash on the override must not double in the result.
    QuilloryPaths::setOverride(QStringLiteral("/tmp/check/"));
    EXPECT_EQ(QuilloryPaths::support(), QStringLiteral("/tmp/check/Application Support/Quillory"));

    QuilloryPaths::setOverride(std::nullopt);
    EXPECT_EQ(QuilloryPaths::support(), TestMain::scratch() + QStringLiteral("/data/Quillory"));
}
} // namespace QUILLORY_UNITY_ID
