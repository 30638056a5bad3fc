// The install rules as a packager runs them: cmake --install of this build into a scratch root.
#include "BundleInfo.h"
#include "Connectors/ChildProcess.h"
#include "Fixtures/QtPrinters.h"
#include "PlistValue.h"
#include "Support/TestMain.h"
#include "Support/TreeListing.h"
#include "Updater/InstallRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(InstallLayout, AnInstallMakesTheVersionFolderWithTheBuildsOwnInformationAndPointsCurrentAtIt)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty()) << "cmake is needed (Debian: cmake; scripts/setup installs it)";
    // The programs are built into the build folder's bin.
    const QString build = QFileInfo(QCoreApplication::applicationDirPath()).absolutePath();
    const QString root = TestMain::scratch() + QStringLiteral("/install-root");
    QDir(root).removeRecursively();

    // What this program itself was built with: no Info.plist is looked at.
    const QString empty = TestMain::scratch() + QStringLiteral("/install-no-info");
    QDir().mkpath(empty);
    BundleInfo::setFolder(empty);
    const QVariantMap builtIn = BundleInfo::dictionary();
    BundleInfo::setFolder(QString());
    const QString version = builtIn.value(QStringLiteral("CFBundleShortVersionString")).toString() + QLatin1Char('-')
                            + builtIn.value(QStringLiteral("CFBundleVersion")).toString();

    const ChildProcess::Result result =
        ChildProcess::run(cmake, {QStringLiteral("--install"), build, QStringLiteral("--prefix"), root}, QByteArray(), 120);
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.status, 0) << result.out.toStdString() << result.err.toStdString();

    const QString folder = QStringLiteral("/versions/") + version;
    EXPECT_EQ(treeListing(root), (QStringList{QStringLiteral("/current -> ") + folder, QStringLiteral("/versions/"), folder + QStringLiteral("/"),
                                              folder + QStringLiteral("/Info.plist"), folder + QStringLiteral("/bin/"),
                                              folder + QStringLiteral("/bin/quillory"), folder + QStringLiteral("/bin/quillory-mcp"),
                                              folder + QStringLiteral("/bin/quillory-script"),
                                              folder + QStringLiteral("/bin/quillory-shortcuts"), folder + QStringLiteral("/lib/"),
                                              folder + QStringLiteral("/lib/quillory-browser.so"), folder + QStringLiteral("/lib/quillory-pdf.so")}));
    // The file installed is the information compiled in, key for key.
    EXPECT_EQ(PlistValue::readFile(root + folder + QStringLiteral("/Info.plist")), std::optional<QVariant>(builtIn));
    // Such a root is one the updater may change.
    const std::optional<InstallRoot> found =
        InstallRoot::containing(QFileInfo(root + QStringLiteral("/current/bin/quillory")).canonicalFilePath());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->unsafe(), std::nullopt);
    EXPECT_EQ(found->versionFolder(), QFileInfo(root + folder).canonicalFilePath());
}
} // namespace QUILLORY_UNITY_ID
