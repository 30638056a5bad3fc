/*
 * Looks up app names and icons by bundle identifier and checks what comes back, with desktop
 * entries written to disk playing the installed apps. A test paints a flat picture, writes an
 * entry that points to it, then asks AppIcons and compares pixels, cache keys or names. Icons once
 * found stay cached for the run while names follow the disk, so the order of writing, asking and
 * removing within a test matters. The closing tests check that marks have their symbols and which
 * command-line switches turn the own marks on.
 */
#include "Demo/Demo.h"
#include "Model/BrindleLink.h"
#include "Model/NamedApp.h"
#include "Model/Source.h"
#include "Symbols.h"
#include "TestMain.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/AppIcons.h"
#include "Workspace.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Desktop entries in the scratch data folder stand for the installed apps. The icon cache
// lasts the whole run, so each test uses bundle identifiers of its own.
QString applications()
{
    // mkpath also succeeds when the folder is already there, so each helper call may pass through
    // here.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QDir().mkpath(folder);
    return folder;
}

// Writes a minimal entry, replacing one of the same file name, and returns its path so that a test
// can remove it again. The %u in the Exec line survives because arg() only fills a percent sign
// followed by a digit. An empty name or icon leaves the key in place with no value.
QString writeEntry(const QString &fileName, const QString &name, const QString &icon)
{
    const QString path = applications() + QLatin1Char('/') + fileName;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/true %u\nIcon=%2\n").arg(name, icon).toUtf8());
    return path;
}

// One flat colour in a lossless format: scaling cannot change it, so the tests may compare a
// single pixel for exact equality.
QString writePicture(const QString &name, const QColor &color)
{
    const QString path = TestMain::scratch() + QLatin1Char('/') + name + QStringLiteral(".png");
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(color);
    EXPECT_TRUE(picture.save(path));
    return path;
}

TEST(AppIconsTest, AnInstalledAppsIconIsReadOnceAndKept)
{
    // The file name is not the bundle identifier, so the lookup has to connect org.mozilla.firefox
    // with firefox-esr.desktop.
    const QString entry = writeEntry(QStringLiteral("firefox-esr.desktop"), QStringLiteral("Firefox ESR"),
                                     writePicture(QStringLiteral("firefox"), QColor(255, 113, 57)));
    const QIcon first = AppIcons::icon(QStringLiteral("org.mozilla.firefox"));
    ASSERT_FALSE(first.isNull());
    // The 48-pixel picture is scaled down to 16; (8, 8) is its centre.
    EXPECT_EQ(first.pixmap(16).toImage().pixelColor(8, 8), QColor(255, 113, 57));
    EXPECT_EQ(AppIcons::name(QStringLiteral("org.mozilla.firefox")), QStringLiteral("Firefox ESR"));

    // Gone from the machine, the app keeps the icon it was first drawn with.
    ASSERT_TRUE(QFile::remove(entry));
    // Installed state and name follow the disk at once, the icon does not. An equal cacheKey means
    // the very same icon data, where equal pixels could also come from a second read.
    EXPECT_FALSE(AppIcons::isInstalled(QStringLiteral("org.mozilla.firefox")));
    EXPECT_EQ(AppIcons::icon(QStringLiteral("org.mozilla.firefox")).cacheKey(), first.cacheKey());
    EXPECT_EQ(AppIcons::name(QStringLiteral("org.mozilla.firefox")), std::nullopt);
}

TEST(AppIconsTest, AnOfficeAppThatIsNotInstalledShowsItsDocumentIcon)
{
    // No entry is written for these three. The assertion on isInstalled guards that premise, since
    // a real installation would supply its own icon and prove nothing about the fallback.
    for (const char *id : {"com.microsoft.Word", "com.microsoft.Excel", "com.microsoft.Powerpoint"}) {
        const QString bundleID = QLatin1StringView(id);
        ASSERT_FALSE(AppIcons::isInstalled(bundleID)) << id;
        const QIcon icon = AppIcons::icon(bundleID);
        ASSERT_FALSE(icon.isNull()) << id;
        EXPECT_FALSE(icon.pixmap(32).isNull()) << id;
        // The fallback icon is kept as well: asking twice gives the same icon, not a fresh copy.
        EXPECT_EQ(AppIcons::icon(bundleID).cacheKey(), icon.cacheKey()) << id;
    }
}

// The drawn mark of an app without an icon: the app symbol on grey.
bool isGenericMark(const QIcon &icon)
{
    // In a 40-pixel picture, (6, 20) lies at mid-height near the left edge, on the square's
    // background and beside the symbol in the middle.
    return !icon.isNull() && icon.pixmap(40).toImage().pixelColor(6, 20) == QColor(QStringLiteral("#8E8E93"));
}

TEST(AppIconsTest, AMissIsNotKeptSoALaterInstallShows)
{
    const QString bundleID = QStringLiteral("org.example.Later");
    // Asking before the entry exists is the point of the test: were the grey mark cached here, the
    // last lookup would still return it instead of green.
    EXPECT_TRUE(isGenericMark(AppIcons::icon(bundleID)));
    EXPECT_EQ(AppIcons::name(bundleID), std::nullopt);

    writeEntry(bundleID + QStringLiteral(".desktop"), QStringLiteral("Later"), writePicture(QStringLiteral("later"), Qt::green));
    EXPECT_EQ(AppIcons::icon(bundleID).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
}

TEST(AppIconsTest, AnEntryWhoseIconCannotBeReadIsDrawnAsTheMark)
{
    const QString unreadable = TestMain::scratch() + QStringLiteral("/not-a-picture.png");
    QFile file(unreadable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("no picture here");
    // Closing flushes the text to disk before anything tries to read it as a picture.
    file.close();
    writeEntry(QStringLiteral("org.example.Broken.desktop"), QStringLiteral("Broken"), unreadable);
    writeEntry(QStringLiteral("org.example.Relative.desktop"), QStringLiteral("Relative"), QStringLiteral("icons/relative.png"));
    // The entry itself is found, so the mark below comes from the icon that failed and not from a
    // missing app. Broken names an existing file that holds no picture; Relative names a path that
    // is not absolute.
    EXPECT_TRUE(AppIcons::isInstalled(QStringLiteral("org.example.Broken")));
    EXPECT_TRUE(isGenericMark(AppIcons::icon(QStringLiteral("org.example.Broken"))));
    EXPECT_TRUE(isGenericMark(AppIcons::icon(QStringLiteral("org.example.Relative"))));
}

TEST(AppIconsTest, NamesLoseATrailingDotAppAndAnEmptyNameGivesWayToTheIdentifiers)
{
    struct Case {
        QString bundleID;
        QString entryName;
        std::optional<QString> expected;
    };
    // The suffix goes only at the very end, so "My.app Tools" stays whole. ".app" loses everything
    // and falls back to the identifier's last part, "Only". With no name at all, "my-tool_kit" has
    // its hyphen and underscore turned into spaces and its first letter raised: "My tool kit".
    const Case cases[] = {
        {QStringLiteral("org.example.Dotted"), QStringLiteral("Dotted.app"), QStringLiteral("Dotted")},
        {QStringLiteral("org.example.Middle"), QStringLiteral("My.app Tools"), QStringLiteral("My.app Tools")},
        {QStringLiteral("org.example.Only"), QStringLiteral(".app"), QStringLiteral("Only")},
        {QStringLiteral("org.example.my-tool_kit"), QString(), QStringLiteral("My tool kit")},
    };
    for (const Case &c : cases) {
        writeEntry(c.bundleID + QStringLiteral(".desktop"), c.entryName, QString());
        EXPECT_EQ(AppIcons::name(c.bundleID), c.expected) << c.bundleID.toStdString();
    }
    // Without an entry there is no name; the identifier is a fallback only for apps that are
    // installed.
    EXPECT_EQ(AppIcons::name(QStringLiteral("org.example.Unknown")), std::nullopt);
}

TEST(AppIconsTest, AppsWithoutANameOfTheirOwnHereAreNamedByQuilloryElseByTheirIdentifier)
{
    // A machine with every app and no desktop names at all.
    RecordingWorkspace workspace;
    ScopedWorkspace scoped(workspace);
    // Where no better name is known, the identifier's last part is capitalised, as in
    // "Slackmacgap". An identifier ending in a dot has an empty last part, so it is shown whole.
    const struct {
        QString bundleID;
        QString name;
    } cases[] = {
        {QStringLiteral("com.apple.clock"), QStringLiteral("Clock")},
        {QStringLiteral("com.apple.calculator"), QStringLiteral("Calculator")},
        {QStringLiteral("com.apple.stocks"), QStringLiteral("Stocks")},
        {QStringLiteral("com.apple.Maps"), QStringLiteral("Maps")},
        {BrindleLink::macID(), BrindleLink::name()},
        {QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("Slackmacgap")},
        {QStringLiteral("org.example.dotted."), QStringLiteral("org.example.dotted.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppIcons::name(c.bundleID), c.name) << c.bundleID.toStdString();
}

TEST(AppIconsTest, ThePlatformsOwnAppsAreNamedFromTheCatalogueAndDrawnAsTheirMarks)
{
    // Neither name could come from the identifier, whose last parts would give "Open iCloudDrive"
    // and "Mobilephone".
    EXPECT_EQ(AppIcons::name(QStringLiteral("com.apple.finder.Open-iCloudDrive")), QStringLiteral("iCloud Drive"));
    EXPECT_EQ(AppIcons::name(QStringLiteral("com.apple.mobilephone")), QStringLiteral("Phone"));
    const QIcon notes = AppIcons::icon(QStringLiteral("com.apple.Notes"));
    ASSERT_FALSE(notes.isNull());
    // The mark's yellow square fills the middle of the picture.
    EXPECT_EQ(notes.pixmap(40).toImage().pixelColor(6, 20), QColor(QStringLiteral("#FFD60A")));
}

TEST(AppIconsTest, AMarkKeptOnceDrawnIsKeptForItsSizeAndItsApp)
{
    const QIcon notes = AppIcons::icon(QStringLiteral("com.apple.Notes"));
    const QIcon mail = AppIcons::icon(QStringLiteral("com.apple.mail"));
    ASSERT_FALSE(notes.isNull());
    ASSERT_FALSE(mail.isNull());
    // Asked for at 40, at 20 and at 40 again, then for another app at 40. A store keyed by app
    // alone would return the wrong size, and one keyed by size alone would paint Mail in Notes'
    // yellow.
    const QImage large = notes.pixmap(40).toImage();
    const QImage small = notes.pixmap(20).toImage();
    EXPECT_EQ(small.size(), QSize(20, 20));
    // The same spot as (6, 20) at half the size.
    EXPECT_EQ(small.pixelColor(3, 10), QColor(QStringLiteral("#FFD60A")));
    EXPECT_EQ(notes.pixmap(40).toImage(), large) << "drawn again, the same picture";
    EXPECT_NE(mail.pixmap(40).toImage().pixelColor(6, 20), QColor(QStringLiteral("#FFD60A"))) << "another app's mark at that size";
}

TEST(AppIconsTest, EveryMarkHasItsSymbol)
{
    // A mark's symbol is looked up by name, so a misspelt one shows up here; the name is printed
    // on failure.
    for (const Source source : SourceInfo::allCases())
        EXPECT_TRUE(Symbols::has(markSymbol(source))) << markSymbol(source).toStdString();
    for (const NamedApp &app : NamedApps::platform())
        EXPECT_TRUE(Symbols::has(app.symbol)) << app.symbol.toStdString();
    for (const NamedApp &app : Demo().outsideApps())
        EXPECT_TRUE(Symbols::has(app.symbol)) << app.symbol.toStdString();
    EXPECT_TRUE(Symbols::has(QStringLiteral("app.fill")));
}

TEST(AppIconsTest, OwnMarksNeedBothSwitchesWhole)
{
    const QString program = QStringLiteral("quillory");
    // Both switches must be present as whole arguments, in either order and with others between
    // them. "--demo=1" does not count as "--demo", nor does one argument that holds both words.
    EXPECT_TRUE(AppIcon::ownMarksIn({program, QStringLiteral("--demo"), QStringLiteral("--own-marks")}));
    EXPECT_TRUE(AppIcon::ownMarksIn({program, QStringLiteral("--own-marks"), QStringLiteral("--view"), QStringLiteral("--demo")}));
    EXPECT_FALSE(AppIcon::ownMarksIn({program, QStringLiteral("--own-marks")}));
    EXPECT_FALSE(AppIcon::ownMarksIn({program, QStringLiteral("--demo")}));
    EXPECT_FALSE(AppIcon::ownMarksIn({program, QStringLiteral("--demo=1"), QStringLiteral("--own-marks")}));
    EXPECT_FALSE(AppIcon::ownMarksIn({program, QStringLiteral("--demo --own-marks")}));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
