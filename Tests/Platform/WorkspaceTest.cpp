#include "Workspace.h"

#include "FakeFileManager.h"
#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "SystemSettings.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// A fresh folder under the scratch folder.
QString freshFolder(const QString &name)
{
    const QString folder = TestMain::scratch() + QLatin1Char('/') + name;
    // Tests count the lines of a log in such a folder, so one left from an earlier run must not
    // survive.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Creates missing parent folders too. The assertion returns from this helper only, so a calling
// test carries on after a failure. By default the file is private and not executable.
void writeFile(const QString &path, const QByteArray &body, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(body);
    file.close();
    // Set once the file is closed, and set outright so that the umask does not change the outcome.
    file.setPermissions(permissions);
}

// A program that adds one line to its log for each start: its arguments, each in brackets.
QString loggingProgram(const QString &folder, const QString &log)
{
    // A start with the arguments one and "a b" logs "[one][a b]", which shows where each argument
    // begins and ends. A start without arguments logs an empty line, which logLines() drops. The
    // log's path stands in single quotes in the script, so it must not contain one.
    const QString path = folder + QStringLiteral("/logger");
    writeFile(path,
              "#!/bin/sh\nline=\"\"\nfor a in \"$@\"; do line=\"$line[$a]\"; done\nprintf '%s\\n' \"$line\" >> '" +
                  QFile::encodeName(log) + "'\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A log that is not there yet gives an empty list, so a test can poll before the program has
// written anything.
QStringList logLines(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Writes to the user's applications folder, which is looked up on each call. The returned path
// lets a test remove the entry again; the file is closed on return, so the workspace can read it
// at once.
QString writeEntry(const QString &name, const QByteArray &body)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(body);
    return path;
}

} // namespace

TEST(Workspace, SplitsExecLinesAsDesktopEntriesQuoteThem)
{
    // In the third line the escaped quote stays inside its argument and %% becomes one percent
    // sign, giving three arguments: app, quote " inside, and 100%. File and link codes vanish when
    // there is no target, and runs of spaces do not make empty arguments.
    const struct {
        const char *exec;
        QStringList expected;
    } cases[] = {
        {"/usr/lib/firefox-esr/firefox-esr %u", {"/usr/lib/firefox-esr/firefox-esr"}},
        {"app --flag \"two words\" %F", {"app", "--flag", "two words"}},
        {"app \"quote \\\" inside\" 100%%", {"app", "quote \" inside", "100%"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinuxWorkspace::splitExec(QString::fromUtf8(c.exec)), c.expected) << c.exec;
}

TEST(Workspace, PlatformAppsAreThereButThoseNothingHereOpens)
{
    // A first run: no desktop entry of the user's or the system's.
    const ScopedEnv dataHome("XDG_DATA_HOME", freshFolder(QStringLiteral("platform-apps-home")));
    // Points the system's entries at an empty folder, so programs installed on the machine cannot
    // change the result.
    const ScopedEnv dataDirs("XDG_DATA_DIRS", freshFolder(QStringLiteral("platform-apps-system")));
    LinuxWorkspace workspace;
    // No entry exists at this point, so the apps marked true count as installed without one, while
    // the others wait for a desktop program to stand in for them.
    const struct {
        const char *app;
        bool installed;
    } cases[] = {
        {"com.apple.Notes", true},    {"com.apple.Safari", true},   {"com.apple.finder", true},   {"com.apple.calculator", true},
        {"com.apple.stocks", false},  {"com.apple.news", false},    {"com.apple.journal", false}, {"com.apple.Home", false},
        {"com.apple.clock", false},   {"com.apple.weather", false}, {"com.apple.Maps", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(workspace.isInstalled(QLatin1String(c.app)), c.installed) << c.app;
    // Both hold without any process or entry behind them.
    EXPECT_TRUE(workspace.isRunning(QStringLiteral("com.apple.Safari")));
    EXPECT_TRUE(workspace.launchInBackground(QStringLiteral("com.apple.Notes")));

    // The desktop's own program brings in the app it stands in for, and only that one.
    writeEntry(QStringLiteral("org.kde.kclock.desktop"), "[Desktop Entry]\nExec=/bin/true\n");
    // Asked of the same workspace that said no before the entry was written, so the earlier answer
    // must not be kept.
    EXPECT_TRUE(workspace.isInstalled(QStringLiteral("com.apple.clock")));
    EXPECT_FALSE(workspace.isInstalled(QStringLiteral("com.apple.weather")));
}

TEST(Workspace, OtherAppsNeedADesktopEntryWhoseProgramExists)
{
    LinuxWorkspace workspace;
    EXPECT_FALSE(workspace.isInstalled(QStringLiteral("org.example.Tool")));
    EXPECT_FALSE(workspace.launchInBackground(QStringLiteral("org.example.Tool")));

    writeEntry(QStringLiteral("org.example.Tool.desktop"), "[Desktop Entry]\nType=Application\nExec=/bin/true %U\n");
    EXPECT_EQ(LinuxWorkspace::desktopEntry(QStringLiteral("org.example.Tool")),
              QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QStringLiteral("/org.example.Tool.desktop"));
    EXPECT_TRUE(workspace.isInstalled(QStringLiteral("org.example.Tool")));

    writeEntry(QStringLiteral("org.example.Gone.desktop"), "[Desktop Entry]\nExec=/no/such/program\n");
    // The entry is there, but its program is not.
    EXPECT_FALSE(workspace.isInstalled(QStringLiteral("org.example.Gone")));
    writeEntry(QStringLiteral("org.example.Hidden.desktop"), "[Desktop Entry]\nExec=/bin/true\nHidden=true\n");
    // Hidden=true counts as if the entry did not exist, even though /bin/true does.
    EXPECT_FALSE(workspace.isInstalled(QStringLiteral("org.example.Hidden")));
    // Known apps are found under their usual entry names.
    writeEntry(QStringLiteral("firefox-esr.desktop"), "[Desktop Entry]\nExec=sh\n");
    // Exec names sh without a folder, so the program has to be found through the search path.
    EXPECT_TRUE(workspace.isInstalled(QStringLiteral("org.mozilla.firefox")));
}

TEST(Workspace, AnInstalledAppIsNamedByItsEntry)
{
    LinuxWorkspace workspace;
    // C++ turns \\s into \s, which is how a desktop entry writes a space.
    writeEntry(QStringLiteral("org.example.Named.desktop"), "[Desktop Entry]\nName=Named\\sTool\nExec=/bin/true\n");
    EXPECT_EQ(workspace.displayName(QStringLiteral("org.example.Named")), QStringLiteral("Named Tool"));
    writeEntry(QStringLiteral("org.example.Nameless.desktop"), "[Desktop Entry]\nExec=/bin/true\n");
    // No name of its own gives nullopt, and the caller has to supply one. apps() differs: there
    // the id takes the name's place.
    EXPECT_EQ(workspace.displayName(QStringLiteral("org.example.Nameless")), std::nullopt);
    writeEntry(QStringLiteral("org.example.Stale.desktop"), "[Desktop Entry]\nName=Stale\nExec=/no/such/program\n");
    // A name alone is not enough; an app whose program is missing is not installed and so has no
    // name.
    EXPECT_EQ(workspace.displayName(QStringLiteral("org.example.Stale")), std::nullopt);
    // The platform's own apps are named by their callers.
    EXPECT_EQ(workspace.displayName(QStringLiteral("com.apple.Notes")), std::nullopt);
}

TEST(Workspace, RunningMeansAProcessOfTheEntrysProgram)
{
    LinuxWorkspace workspace;
    // This test program runs; an entry naming it is running.
    writeEntry(QStringLiteral("org.example.Self.desktop"),
               "[Desktop Entry]\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + "\n");
    // The entry names this very test program by its full path, so there is a matching process for
    // certain.
    EXPECT_TRUE(workspace.isRunning(QStringLiteral("org.example.Self")));
    EXPECT_FALSE(workspace.isRunning(QStringLiteral("org.example.Nothing")));
}

TEST(Workspace, RunningCountsTheStandInsProcessesOnly)
{
    LinuxWorkspace workspace;
    // A program of its own name, so that no other process on the machine is taken for it.
    const QString folder = freshFolder(QStringLiteral("maps-stand-in"));
    const QString program = folder + QStringLiteral("/quillory-test-maps");
    // The copy keeps the executable mode of /bin/sleep, so it can be started under its new name.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    writeEntry(QStringLiteral("org.gnome.Maps.desktop"), "[Desktop Entry]\nExec=" + QFile::encodeName(program) + " %U\n");
    const QString maps = QStringLiteral("com.apple.Maps");
    EXPECT_EQ(workspace.running(maps), 0);

    QProcess copy;
    copy.start(program, {QStringLiteral("30")});
    // Until the process has started there is nothing to count.
    ASSERT_TRUE(copy.waitForStarted(5000));
    EXPECT_EQ(workspace.running(maps), 1);
    copy.kill();
    // Waiting also reaps the killed process, so it is gone from the process list before the next
    // count.
    ASSERT_TRUE(copy.waitForFinished(5000));
    EXPECT_EQ(workspace.running(maps), 0);

    // Mail has no program here, though isRunning says the platform's apps always run.
    EXPECT_EQ(workspace.running(QStringLiteral("com.apple.mail")), 0);
    EXPECT_TRUE(workspace.isRunning(QStringLiteral("com.apple.mail")));
}

TEST(Workspace, TheRecordingWorkspaceCountsWhatItWasAskedToStart)
{
    RecordingWorkspace workspace;
    const QString stocks = QStringLiteral("com.apple.stocks");
    workspace.open(stocks);
    workspace.openURL(QUrl(QStringLiteral("https://example.com/")), stocks);
    workspace.launchInBackground(stocks);
    workspace.open(QStringLiteral("com.apple.mail"));
    workspace.openURL(QUrl(QStringLiteral("https://example.com/")));
    // One each for open, openURL with the app named and launchInBackground. The link opened
    // without an app is counted for none, and mail's start does not add to stocks.
    EXPECT_EQ(workspace.running(stocks), 3);
    EXPECT_EQ(workspace.running(QStringLiteral("com.apple.Maps")), 0);
}

TEST(Workspace, RevealAsksTheFileManagerElseOpensTheFolder)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.problem.isEmpty()) << bus.problem.toStdString();
    // The file manager and the workspace each have a connection of their own, so requests really
    // travel over the bus.
    QDBusConnection fileManagerBus = bus.connect(QStringLiteral("filemanager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.serve(fileManagerBus));

    const QString folder = TestMain::scratch() + QStringLiteral("/Reveal");
    QDir().mkpath(folder + QStringLiteral("/Sub folder"));
    const QString file = folder + QStringLiteral("/a b \u00e9.desktop");
    // Creates an empty file; only its existence matters, since a path with nothing behind it is
    // not shown.
    QFile(file).open(QIODevice::WriteOnly);
    // Spelled out by hand to pin the encoding: each space becomes %20, and é becomes %C3%A9, its
    // two UTF-8 bytes.
    const QString fileURI = QStringLiteral("file://") + folder + QStringLiteral("/a%20b%20%C3%A9.desktop");
    const QString subFolderURI = QStringLiteral("file://") + folder + QStringLiteral("/Sub%20folder");

    QList<QUrl> opened;
    const QDBusConnection session = bus.connect(QStringLiteral("workspace"));
    LinuxWorkspace workspace(session, [&](const QUrl &url) {
        opened << url;
        return true;
    });

    // When the file manager refuses, a file's parent folder is opened, while a folder is opened
    // itself. The trailing slash of "Sub folder/" must not reach the URI. Where nothing exists,
    // neither way is taken.
    const struct {
        const char *what;
        QString path;
        bool refuse;
        QString shown;   // what the file manager is asked to show; empty: not asked
        QString opened;  // the folder opened instead; empty: none
    } cases[] = {
        {"a file", file, false, fileURI, {}},
        {"a folder", folder + QStringLiteral("/Sub folder/"), false, subFolderURI, {}},
        {"a file the file manager refuses", file, true, fileURI, folder},
        {"a folder the file manager refuses", folder + QStringLiteral("/Sub folder"), true, subFolderURI,
         folder + QStringLiteral("/Sub folder")},
        {"nothing there", folder + QStringLiteral("/gone.txt"), false, {}, {}},
        {"no path", QString(), false, {}, {}},
    };
    for (const auto &c : cases) {
        fileManager.shown.clear();
        opened.clear();
        fileManager.refuse = c.refuse;
        workspace.reveal(c.path);
        // Waits only where a request is expected; in the other cases there is nothing to wait for.
        if (!c.shown.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 5000)) << c.what;
        }
        // Settling both connections gives a refusal time to come back and a wrong extra request
        // time to arrive before the lists are compared.
        ASSERT_TRUE(PrivateBus::settle(fileManagerBus, session)) << c.what;
        ASSERT_TRUE(PrivateBus::settle(session, session)) << c.what;
        EXPECT_EQ(fileManager.shown, c.shown.isEmpty() ? QList<QStringList>() : QList<QStringList>{{c.shown}}) << c.what;
        EXPECT_EQ(opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(c.opened)}) << c.what;
    }

    // No file manager on the bus, then no bus at all: the folder still opens.
    fileManagerBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    opened.clear();
    workspace.reveal(file);
    ASSERT_TRUE(PrivateBus::settle(session, session));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});

    opened.clear();
    // No connection of this name was ever made, so Qt gives one that is not connected.
    LinuxWorkspace offline(QDBusConnection(QStringLiteral("no session bus")), [&](const QUrl &url) {
        opened << url;
        return true;
    });
    offline.reveal(file);
    // Lets a fallback that was queued rather than called directly run before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

TEST(Workspace, ATargetTakesThePlaceOfTheFirstFileOrLinkCode)
{
    const QString link = QStringLiteral("https://example.com/a?b=c;d");
    // Only one code is filled: "viewer %f %F" gives viewer and the link once. The codes %i, %c and
    // %k are dropped, and a line without a place for the link gets it at the end. An empty line
    // stays empty, since a link alone is no program.
    const struct {
        const char *exec;
        QStringList expected;
    } cases[] = {
        {"browser %U", {"browser", link}},
        {"browser --new-window %u --flag", {"browser", "--new-window", link, "--flag"}},
        {"viewer %f %F", {"viewer", link}},
        {"app %i %c %k", {"app", link}},
        {"app", {"app", link}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinuxWorkspace::splitExec(QString::fromUtf8(c.exec), link), c.expected) << c.exec;
}

TEST(Workspace, LinksOpenOnlyForTheKindsMeantForTheUser)
{
    QList<QUrl> handed;
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [&](const QUrl &url) {
        handed << url;
        return true;
    });
    // Takes the place of the system's settings while the scope lives, so settings links are
    // recorded and no window opens.
    RecordingSystemSettings settings;
    ScopedSystemSettings scopedSettings(settings);

    const std::optional<QString> none;
    const QString safari = QStringLiteral("com.apple.Safari");
    // What passes depends on the scheme and the app together. Safari gets web links but not
    // mailto, and naming an app does not let a file link through. Schemes are compared without
    // regard to case: QUrl lowers HTTPS, and the expected URL is built the same way.
    const struct {
        const char *link;
        std::optional<QString> app;
        bool handedOver;
    } cases[] = {
        {"https://example.com/page", none, true},
        {"http://example.com/page", none, true},
        {"HTTPS://example.com/", none, true},
        {"mailto:ana@example.com", none, true},
        {"sms:+15550001111", none, true},
        {"tel:+15550001111", none, false},
        {"https://example.com/page", safari, true},
        {"mailto:ana@example.com", safari, false},
        {"https://example.com/page", QStringLiteral("com.apple.Notes"), false},
        {"javascript:alert(1)", none, false},
        {"file:///etc/passwd", none, false},
        {"file:///etc/passwd", safari, false},
        {"data:text/html,<script>alert(1)</script>", none, false},
        {"ftp://example.com/file", none, false},
        {"smb://server/share", none, false},
        {"message://%3Cabc@example.com%3E", none, false},
        {"freeform://board?id=ABC", none, false},
        {"freeform://board?id=ABC", QStringLiteral("com.apple.freeform"), false},
        {"relative/path", none, false},
        {"", none, false},
    };
    for (const auto &c : cases) {
        handed.clear();
        workspace.openURL(QUrl(QString::fromUtf8(c.link)), c.app);
        EXPECT_EQ(handed, c.handedOver ? QList<QUrl>{QUrl(QString::fromUtf8(c.link))} : QList<QUrl>()) << c.link;
    }
    // The link table must not have touched the settings, or the comparison further down would
    // count those too.
    EXPECT_TRUE(settings.opened.isEmpty());

    // Settings-pane links reach the privacy panes that stand in for them, and nothing else.
    workspace.openURL(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Contacts")));
    workspace.openURL(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles")));
    workspace.openURL(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy")));
    workspace.openURL(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension")));
    EXPECT_EQ(settings.opened, (QList<RecordingSystemSettings::Opened>{{PrivacyPane::contacts, QString()},
                                                                       {PrivacyPane::allFiles, QString()}}));
    // Still empty from the last table case, so this covers the four settings links alone.
    EXPECT_TRUE(handed.isEmpty());
}

TEST(Workspace, AnAppWithADesktopEntryGetsTheLinkAsOneArgument)
{
    const QString folder = freshFolder(QStringLiteral("open-with"));
    const QString log = folder + QStringLiteral("/log");
    const QString program = loggingProgram(folder, log);
    // One entry has a place for the link after a flag, the other has none and gets it appended.
    // Both run the same script, so one log shows the order of starts.
    writeEntry(QStringLiteral("org.example.Browser.desktop"),
               "[Desktop Entry]\nType=Application\nExec=" + QFile::encodeName(program) + " --new-window %U\n");
    writeEntry(QStringLiteral("org.example.Plain.desktop"), "[Desktop Entry]\nType=Application\nExec=" + QFile::encodeName(program) + "\n");
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [](const QUrl &) { return true; });

    // Refused links start nothing, so the only lines are those of the links that open.
    workspace.openURL(QUrl(QStringLiteral("javascript:alert(1)")), QStringLiteral("org.example.Browser"));
    workspace.openURL(QUrl(QStringLiteral("file:///etc/passwd")), QStringLiteral("org.example.Browser"));
    // Full of characters a shell would act on: $(), ;, & and quotes. Arriving unchanged inside one
    // pair of brackets shows that no shell took the link apart.
    const QString link = QStringLiteral("https://example.com/find?q=one;two&x=$(id)%20%60id%60&y='a'");
    workspace.openURL(QUrl(link), QStringLiteral("org.example.Browser"));
    // Waits for the first start's line before the second start, because two running programs could
    // otherwise write in either order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == 1; }, 5000));
    workspace.openURL(QUrl(QStringLiteral("mailto:ana@example.com")), QStringLiteral("org.example.Plain"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == 2; }, 5000));
    EXPECT_EQ(logLines(log), (QStringList{QStringLiteral("[--new-window][") + link + QLatin1Char(']'),
                                          QStringLiteral("[mailto:ana@example.com]")}));
}

TEST(Workspace, ASchemesHandlerIsItsDefaultElseTheFirstEntryListingIt)
{
    const QString folder = freshFolder(QStringLiteral("scheme-handler"));
    const QByteArray program = QFile::encodeName(loggingProgram(folder, folder + QStringLiteral("/log")));
    const ScopedEnv dataDirs("XDG_DATA_DIRS", freshFolder(QStringLiteral("scheme-handler-system")));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The file names fix the order of search. a-gone lists tel but cannot run, b-dialer is the
    // first that can, c-phone is not shown in menus, and d-telly lists telx, which must not pass
    // for tel.
    const QStringList entries{
        writeEntry(QStringLiteral("a-gone.desktop"), "[Desktop Entry]\nExec=/no/such/program %u\nMimeType=x-scheme-handler/tel;\n"),
        writeEntry(QStringLiteral("b-dialer.desktop"), "[Desktop Entry]\nExec=" + program + " %u\nMimeType=text/plain;x-scheme-handler/tel;\n"),
        writeEntry(QStringLiteral("c-phone.desktop"), "[Desktop Entry]\nExec=" + program + " %u\nMimeType=x-scheme-handler/tel\nNoDisplay=true\n"),
        writeEntry(QStringLiteral("d-telly.desktop"), "[Desktop Entry]\nExec=" + program + " %u\nMimeType=x-scheme-handler/telx;\n"),
    };
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [](const QUrl &) { return true; });
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QLatin1Char('/');

    // No default: the first entry that lists the scheme and whose program is there.
    EXPECT_EQ(workspace.schemeHandler(QStringLiteral("tel")), applications + QStringLiteral("b-dialer.desktop"));
    EXPECT_EQ(workspace.schemeHandler(QStringLiteral("facetime-audio")), std::nullopt);
    // Only a bare scheme is looked up; a whole MIME type gives nothing.
    EXPECT_EQ(workspace.schemeHandler(QStringLiteral("x-scheme-handler/tel")), std::nullopt);
    EXPECT_EQ(workspace.schemeHandler(QString()), std::nullopt);

    // The default wins, past a named entry that is missing or cannot run.
    writeFile(config + QStringLiteral("/mimeapps.list"),
              "[Added Associations]\nx-scheme-handler/tel=b-dialer.desktop;\n"
              "[Default Applications]\nx-scheme-handler/tel=missing.desktop;a-gone.desktop;c-phone.desktop;\n");
    // missing.desktop does not exist and a-gone cannot run, so the third name wins. NoDisplay does
    // not rule out a handler, and the added association for b-dialer does not outrank the
    // defaults.
    EXPECT_EQ(workspace.schemeHandler(QStringLiteral("tel")), applications + QStringLiteral("c-phone.desktop"));
    // Later tests read the same configuration folder, so neither this file nor the entries may
    // stay behind.
    QFile::remove(config + QStringLiteral("/mimeapps.list"));
    for (const QString &entry : entries)
        QFile::remove(entry);
}

TEST(Workspace, APlaceGoesToTheMapsHandlerElseToAnOpenStreetMapSearch)
{
    const QString folder = freshFolder(QStringLiteral("maps"));
    const QString log = folder + QStringLiteral("/log");
    const QByteArray program = QFile::encodeName(loggingProgram(folder, log));
    const ScopedEnv dataDirs("XDG_DATA_DIRS", freshFolder(QStringLiteral("maps-system")));
    QList<QUrl> handed;
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [&](const QUrl &url) {
        handed << url;
        return true;
    });
    // The place holds an encoded comma and ampersand, which must stay part of the search text on
    // both routes.
    const QUrl place(QStringLiteral("maps://?q=Caf%C3%A9%20Nord%2C%20Oslo%20%26%20more"));

    workspace.openURL(place);
    workspace.openURL(QUrl(QStringLiteral("maps://?q=")));
    workspace.openURL(QUrl(QStringLiteral("maps://?ll=1,2")));
    // Of the three links only the first has something to search for; an empty q and a bare ll hand
    // nothing over.
    ASSERT_EQ(handed.size(), 1);
    // Compared fully encoded: a decoded %26 would end the query value after "Oslo " and start a
    // new parameter.
    EXPECT_EQ(handed.first().toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.openstreetmap.org/search?query=Caf%C3%A9%20Nord%2C%20Oslo%20%26%20more"));

    handed.clear();
    const QString entry = writeEntry(QStringLiteral("org.example.Maps.desktop"),
                                     "[Desktop Entry]\nExec=" + program + " %U\nMimeType=x-scheme-handler/geo;x-scheme-handler/maps;\n");
    workspace.openURL(place);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logLines(log).isEmpty(); }, 5000));
    // With a handler present, the program gets maps:q=… as a single argument and the web search is
    // not used.
    EXPECT_EQ(logLines(log), QStringList{QStringLiteral("[maps:q=Caf%C3%A9%20Nord%2C%20Oslo%20%26%20more]")});
    EXPECT_TRUE(handed.isEmpty());
    QFile::remove(entry);
}

TEST(Workspace, OpeningAnAppStartsItsEntryFinderIsTheFileManagerOtherPlatformAppsHaveNoWindow)
{
    const QString folder = freshFolder(QStringLiteral("open-app"));
    const QString log = folder + QStringLiteral("/log");
    const QString program = loggingProgram(folder, log);
    // The words "one" and "browser" tell the two entries apart in a log they share.
    writeEntry(QStringLiteral("org.example.Viewer.desktop"), "[Desktop Entry]\nExec=" + QFile::encodeName(program) + " one %u\n");
    writeEntry(QStringLiteral("org.example.WebBrowser.desktop"), "[Desktop Entry]\nExec=" + QFile::encodeName(program) + " browser %U\n");
    // The desktop's choice of browser stands for Safari.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The added association names the viewer, but Safari has to follow the defaults: past the
    // missing entry to the web browser.
    writeFile(config + QStringLiteral("/mimeapps.list"),
              "[Added Associations]\nx-scheme-handler/https=org.example.Viewer.desktop;\n"
              "[Default Applications]\nx-scheme-handler/https=missing.desktop;org.example.WebBrowser.desktop;\n");

    QList<QUrl> handed;
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [&](const QUrl &url) {
        handed << url;
        return true;
    });
    workspace.open(QStringLiteral("com.apple.Notes"));
    workspace.open(QStringLiteral("com.apple.iCal"));
    workspace.open(QStringLiteral("org.example.NotInstalled"));
    workspace.open(QStringLiteral("com.apple.finder"));
    // Of the four calls only the last hands anything over, namely the home folder. Notes and the
    // calendar are installed but have no window to open, and the third app does not exist here.
    EXPECT_EQ(handed, QList<QUrl>{QUrl::fromLocalFile(QDir::homePath())});

    workspace.open(QStringLiteral("org.example.Viewer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == 1; }, 5000));
    workspace.open(QStringLiteral("com.apple.Safari"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == 2; }, 5000));
    // The codes %u and %U leave no trace when an app is opened without a link, not even an empty
    // argument.
    EXPECT_EQ(logLines(log), (QStringList{QStringLiteral("[one]"), QStringLiteral("[browser]")}));
    QFile::remove(config + QStringLiteral("/mimeapps.list"));
}

TEST(Workspace, ClockWeatherAndMapsAreTheDesktopsOwnWhenThereOtherPlatformTilesOpenNothing)
{
    const QString folder = freshFolder(QStringLiteral("open-stand-ins"));
    const QString log = folder + QStringLiteral("/log");
    const QByteArray program = QFile::encodeName(loggingProgram(folder, log));
    // Hides the machine's own clock and maps programs, which might otherwise start in place of the
    // script.
    const ScopedEnv dataDirs("XDG_DATA_DIRS", freshFolder(QStringLiteral("open-stand-ins-system")));
    const QStringList entries{writeEntry(QStringLiteral("org.kde.kclock.desktop"), "[Desktop Entry]\nExec=" + program + " kclock\n"),
                              writeEntry(QStringLiteral("org.gnome.Maps.desktop"), "[Desktop Entry]\nExec=" + program + " maps %U\n")};
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [](const QUrl &) { return true; });
    for (const char *app : {"com.apple.weather", "com.apple.stocks", "com.apple.news", "com.apple.journal", "com.apple.Home"})
        workspace.open(QLatin1String(app));
    workspace.open(QStringLiteral("com.apple.clock"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == 1; }, 5000));
    workspace.open(QStringLiteral("com.apple.Maps"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == 2; }, 5000));
    EXPECT_EQ(logLines(log), (QStringList{QStringLiteral("[kclock]"), QStringLiteral("[maps]")}));

    // GNOME's clocks come first when both are there.
    const QString gnome = writeEntry(QStringLiteral("org.gnome.clocks.desktop"), "[Desktop Entry]\nExec=" + program + " clocks\n");
    // The KDE entry is still in place, so this shows the order of preference and not just that the
    // GNOME one is found.
    workspace.open(QStringLiteral("com.apple.clock"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == 3; }, 5000));
    EXPECT_EQ(logLines(log).last(), QStringLiteral("[clocks]"));
    for (const QString &entry : entries + QStringList{gnome})
        QFile::remove(entry);
}

TEST(Workspace, TheCalculatorIsTheFirstShownCalculatorEntry)
{
    const QString folder = freshFolder(QStringLiteral("open-calculator"));
    const QString log = folder + QStringLiteral("/log");
    const QByteArray program = QFile::encodeName(loggingProgram(folder, log));
    const ScopedEnv dataDirs("XDG_DATA_DIRS", freshFolder(QStringLiteral("open-calculator-system")));
    // Searched in order of file name, and each of the first three fails for one reason: not shown,
    // no program, or a category that only begins like Calculator. The fourth matches with the
    // category in the middle of its list. The fifth would match too but comes later.
    writeEntry(QStringLiteral("a-hidden.desktop"), "[Desktop Entry]\nExec=" + program + " hidden\nCategories=Utility;Calculator;\nNoDisplay=true\n");
    writeEntry(QStringLiteral("b-gone.desktop"), "[Desktop Entry]\nExec=/no/such/program\nCategories=Calculator;\n");
    writeEntry(QStringLiteral("c-other.desktop"), "[Desktop Entry]\nExec=" + program + " other\nCategories=Utility;Calculators;\n");
    writeEntry(QStringLiteral("d-calculator.desktop"), "[Desktop Entry]\nExec=" + program + " calculator\nCategories=GNOME;Utility;Calculator;\n");
    writeEntry(QStringLiteral("e-second.desktop"), "[Desktop Entry]\nExec=" + program + " second\nCategories=Calculator\n");

    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [](const QUrl &) { return true; });
    workspace.open(QStringLiteral("com.apple.calculator"));
    // One line is enough to wait for, and the comparison after it would also show a wrong entry's
    // word.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logLines(log).isEmpty(); }, 5000));
    EXPECT_EQ(logLines(log), QStringList{QStringLiteral("[calculator]")});
    for (const char *name : {"a-hidden", "b-gone", "c-other", "d-calculator", "e-second"})
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".desktop"));
}

TEST(Workspace, AFileThatMayRunCodeIsRevealedNeverOpened)
{
    const QString folder = freshFolder(QStringLiteral("open-file"));
    // Each script and launcher below would create this file if it ran, so its absence at the end
    // shows that none did.
    const QString marker = folder + QStringLiteral("/ran");
    const QByteArray touch = "touch '" + QFile::encodeName(marker) + "'\n";
    const auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto executable = plain | QFileDevice::ExeOwner;
    // A real executable, read here so that copies of it can be written under harmless-looking
    // names and without the executable mode.
    QFile elf(QStringLiteral("/bin/true"));
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    const QByteArray program = elf.readAll();

    writeFile(folder + QStringLiteral("/tidy.sh"), "#!/bin/sh\n" + touch, executable);
    // A script by its first line only: no extension, not executable.
    writeFile(folder + QStringLiteral("/tidy"), "#!/bin/sh\n" + touch);
    writeFile(folder + QStringLiteral("/tool.py"), "import os\n");
    writeFile(folder + QStringLiteral("/launcher.desktop"), "[Desktop Entry]\nType=Application\nExec=sh -c \"" + touch + "\"\n");
    writeFile(folder + QStringLiteral("/copy-of-true"), program);
    // The lengths are given because a plain C string would end at the first NUL.
    writeFile(folder + QStringLiteral("/setup.exe"), QByteArray("MZ\x90\0\3\0\0\0", 8) + QByteArray(120, '\0'));
    writeFile(folder + QStringLiteral("/tool.jar"), QByteArray("PK\3\4", 4) + QByteArray(60, '\0'));
    writeFile(folder + QStringLiteral("/App.AppImage"), program);
    // Plain text, yet its executable mode alone is enough to have it revealed.
    writeFile(folder + QStringLiteral("/readme.txt"), "hello\n", executable);
    writeFile(folder + QStringLiteral("/notes.txt"), "hello\n");
    writeFile(folder + QStringLiteral("/paper.pdf"), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    QDir().mkpath(folder + QStringLiteral("/Sub folder"));
    // The link's name says PDF, but its target is a script and that is what counts. The link to
    // notes.txt is likewise judged by its target and opens under the target's path.
    QFile::link(folder + QStringLiteral("/tidy.sh"), folder + QStringLiteral("/report.pdf"));
    QFile::link(folder + QStringLiteral("/notes.txt"), folder + QStringLiteral("/link to notes"));
    QFile::link(folder + QStringLiteral("/gone"), folder + QStringLiteral("/dangling.pdf"));
    // The target exists but is neither a regular file nor a folder, so nothing happens.
    QFile::link(QStringLiteral("/dev/null"), folder + QStringLiteral("/device.txt"));

    QList<QUrl> handed;
    LinuxWorkspace workspace(QDBusConnection(QStringLiteral("no session bus")), [&](const QUrl &url) {
        handed << url;
        return true;
    });
    // Revealing has no file manager to ask without a bus, so it shows up as the opened parent
    // folder.
    const QUrl revealed = QUrl::fromLocalFile(folder);
    const struct {
        const char *name;
        // The three states differ: nullopt expects the folder, a name expects that file, and a
        // present but empty string expects that nothing is handed over.
        std::optional<QString> opened; // none: revealed; empty: nothing happens
    } cases[] = {
        {"tidy.sh", std::nullopt},
        {"tidy", std::nullopt},
        {"tool.py", std::nullopt},
        {"launcher.desktop", std::nullopt},
        {"copy-of-true", std::nullopt},
        {"setup.exe", std::nullopt},
        {"tool.jar", std::nullopt},
        {"App.AppImage", std::nullopt},
        {"readme.txt", std::nullopt},
        {"report.pdf", std::nullopt},
        {"notes.txt", QStringLiteral("notes.txt")},
        {"paper.pdf", QStringLiteral("paper.pdf")},
        {"Sub folder", QStringLiteral("Sub folder")},
        {"link to notes", QStringLiteral("notes.txt")},
        {"dangling.pdf", QString()},
        {"device.txt", QString()},
        {"missing.txt", QString()},
    };
    for (const auto &c : cases) {
        handed.clear();
        workspace.openFile(folder + QLatin1Char('/') + QString::fromUtf8(c.name));
        QList<QUrl> expected;
        if (!c.opened)
            expected << revealed;
        else if (!c.opened->isEmpty())
            expected << QUrl::fromLocalFile(folder + QLatin1Char('/') + *c.opened);
        EXPECT_EQ(handed, expected) << c.name;
        // Has to agree with what openFile did: true exactly for the files that were revealed, and
        // false for those that are missing or ignored.
        EXPECT_EQ(LinuxWorkspace::runsCode(folder + QLatin1Char('/') + QString::fromUtf8(c.name)), !c.opened) << c.name;
    }
    workspace.openFile(QString());
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(Workspace, AppsAreTheShownDesktopEntriesByName)
{
    const QString home = freshFolder(QStringLiteral("apps-home"));
    const QString system = freshFolder(QStringLiteral("apps-system"));
    const ScopedEnv dataHome("XDG_DATA_HOME", home);
    const ScopedEnv dataDirs("XDG_DATA_DIRS", system);
    const QByteArray exec = "Exec=/bin/true %U\n";
    // This entry is listed as com.google.Chrome, a known app's usual id, and not by its file name.
    writeFile(home + QStringLiteral("/applications/google-chrome.desktop"), "[Desktop Entry]\nName=Google Chrome\n" + exec);
    // A subfolder becomes part of the id, with a dash for the slash: vendor/editor.desktop gives
    // vendor-editor.
    writeFile(home + QStringLiteral("/applications/vendor/editor.desktop"), "[Desktop Entry]\nName=Editor 10\n" + exec);
    writeFile(home + QStringLiteral("/applications/org.example.Nine.desktop"), "[Desktop Entry]\nName=editor 9\n" + exec);
    writeFile(home + QStringLiteral("/applications/org.example.Unnamed.desktop"), "[Desktop Entry]\n" + exec);
    writeFile(home + QStringLiteral("/applications/hidden.desktop"), "[Desktop Entry]\nName=Hidden\nHidden=true\n" + exec);
    writeFile(home + QStringLiteral("/applications/helper.desktop"), "[Desktop Entry]\nName=Helper\nNoDisplay=true\n" + exec);
    writeFile(home + QStringLiteral("/applications/gone.desktop"), "[Desktop Entry]\nName=Gone\nExec=/no/such/program\n");
    // Has the content of an entry but not the .desktop ending, so it is not listed.
    writeFile(home + QStringLiteral("/applications/notes.txt"), "[Desktop Entry]\nName=Not an entry\n" + exec);
    // The user's hidden entry removes the system's of the same id; two entries of one app show once.
    writeFile(system + QStringLiteral("/applications/hidden.desktop"), "[Desktop Entry]\nName=Hidden\n" + exec);
    // Both this and the next entry stand for org.mozilla.firefox. The list keeps one of them,
    // under the name Firefox ESR.
    writeFile(system + QStringLiteral("/applications/firefox-esr.desktop"), "[Desktop Entry]\nName=Firefox ESR\n" + exec);
    writeFile(system + QStringLiteral("/applications/firefox.desktop"), "[Desktop Entry]\nName=Firefox\n" + exec);

    // Sorted without regard to case and with numbers by value, so "editor 9" comes before "Editor
    // 10". The entry without a name is listed under its id and sorted by it.
    const QList<Workspace::App> expected{
        {QStringLiteral("editor 9"), QStringLiteral("org.example.Nine")},
        {QStringLiteral("Editor 10"), QStringLiteral("vendor-editor")},
        {QStringLiteral("Firefox ESR"), QStringLiteral("org.mozilla.firefox")},
        {QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome")},
        {QStringLiteral("org.example.Unnamed"), QStringLiteral("org.example.Unnamed")},
    };
    EXPECT_EQ(LinuxWorkspace().apps(), expected);
}
} // namespace QUILLORY_UNITY_ID
