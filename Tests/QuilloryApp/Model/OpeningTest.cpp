// Opening items, apps and links for the user, against a workspace that records what it is asked
// and against this machine's own workspace on the scratch home; and the user's added apps.
#include "QuilloryApp/Support/ModelFixture.h"

#include "BundleInfo.h"
#include "Connectors/Automation.h"
#include "Connectors/MailReply.h"
#include "Connectors/NotesShow.h"
#include "Connectors/ReadError.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MailStore.h"
#include "Fixtures/Programs.h"
#include "Model/DemoState.h"
#include "Model/OpenOnlyApp.h"
#include "Model/WriteBacks.h"
#include "NotesStore.h"
#include "ScriptHost.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Sets an environment variable for one scope and puts the earlier value back at its end, so a
// test's home or data folder doesn't reach the next test.
class ScopedEnv {
public:
    // previous is read in the initialiser list, before the body overwrites the variable. Moving
    // the read into the body after qputenv would save the new value.
    ScopedEnv(const char *name, const QString &value) : name(name), previous(qgetenv(name)) { qputenv(name, QFile::encodeName(value)); }
    ~ScopedEnv() { qputenv(name, previous); }
    // Not copyable, because a second destructor would write the old value back once more, perhaps
    // over a newer one.
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // Holds the caller's pointer and not a copy, so the name must outlive the object; the tests
    // pass string literals.
    const char *name;
    QByteArray previous;
};

// The url is set even when none is given, so an item has a link only if the test names one,
// whatever ItemFactory fills in.
Item item(Source source, const QString &key, const std::optional<QString> &url = std::nullopt)
{
    Item made = ItemFactory::item(source, key, key);
    made.url = url;
    return made;
}

// Lets the model's tasks run to their end (at most 10 s).
void settle(AppModel &model)
{
    // Opening may go on in a task after open() returns, so a test calls this before it reads the
    // records. A timeout is a non-fatal failure and the test carries on.
    EXPECT_TRUE(TestLoop::until([&] { return model.tasks().unfinished() == 0; })) << "a task did not end";
}

// Opens go to a workspace that writes down each request and launches nothing, so a test compares
// plain lists of text.
class OpeningTest : public ModelFixture::Test {
protected:
    void TearDown() override
    {
        // The interpreter path is shared by the process. Without the reset, the failing tools some
        // tests install would answer scripts in later tests.
        ScriptHost::setInterpreterPath(std::nullopt);
        ModelFixture::Test::TearDown();
    }

    // calls holds one text per request: "open" with a bundle id, "url" with a link and perhaps
    // "with" an app, or "file" with a path. Apps named in missing count as not installed.
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace

// Covers the three ways in: an item, an app and a link. Each leaves a text with its kind in front,
// and the workspace stays untouched.
TEST_F(OpeningTest, ADemoRunRecordsWhatItWouldOpenAndOpensNothing)
{
    const auto model = make({QStringLiteral("--demo")});
    model->actions().open(item(Source::safari, QStringLiteral("r1"), QStringLiteral("https://example.com/")));
    model->actions().open(QStringLiteral("com.google.Chrome"));
    model->actions().openURL(QStringLiteral("not a link at all"));
    settle(*model);
    // The link is recorded as it was given, without a check that it is one, unlike in a normal
    // run, where such a text is dropped.
    EXPECT_EQ(model->demoState().demoOpened, (QStringList{QStringLiteral("safari:r1"), QStringLiteral("app:com.google.Chrome"),
                                              QStringLiteral("url:not a link at all")}));
    EXPECT_TRUE(workspace.calls.isEmpty());
}

// Each row names an item, the apps that are absent and the exact requests expected. An empty list
// means that nothing opens, not even a substitute app.
TEST_F(OpeningTest, ItemsOpenInTheirOwnApps)
{
    const QString kept = folder + QStringLiteral("/Plan.pages");
    // Creates an empty file; the temporary QFile closes it at the end of the statement. The file
    // just has to exist, as the Gone.pages row is the same case without one.
    QFile(kept).open(QIODevice::WriteOnly);
    const QString https = QStringLiteral("https://example.com/read?a=1");
    const QString safari = QStringLiteral("com.apple.Safari");
    const QString chrome = QStringLiteral("com.google.Chrome");
    // Rows that look alike differ on purpose. A web text with a space in its host makes no link:
    // for Safari nothing opens, for Chrome the browser itself does. A calendar event opens
    // Calendar even though it carries a web link.
    const struct {
        const char *what;
        Item opened;
        QSet<QString> missing;
        QStringList calls;
    } cases[] = {
        {"a reading-list item goes to Safari", item(Source::safari, QStringLiteral("r1"), https), {},
         {QStringLiteral("url ") + https + QStringLiteral(" with ") + safari}},
        {"without Safari nothing opens", item(Source::safari, QStringLiteral("r1"), https), {safari}, {}},
        {"a Safari item that is no web link opens Safari", item(Source::safari, QStringLiteral("r2"), QStringLiteral("feed://x")), {},
         {QStringLiteral("open ") + safari}},
        {"a Safari web text that makes no link opens nothing", item(Source::safari, QStringLiteral("r3"), QStringLiteral("http://exa mple.com/")),
         {}, {}},
        {"a Chrome bookmark goes to Chrome", item(Source::chrome, QStringLiteral("b1"), https), {},
         {QStringLiteral("url ") + https + QStringLiteral(" with ") + chrome}},
        {"without Chrome nothing opens", item(Source::chrome, QStringLiteral("b1"), https), {chrome}, {}},
        {"a Chrome web text that makes no link opens Chrome", item(Source::chrome, QStringLiteral("b2"), QStringLiteral("http://exa mple.com/")),
         {}, {QStringLiteral("open ") + chrome}},
        {"a Firefox bookmark goes to Firefox", item(Source::firefox, QStringLiteral("b3"), https), {},
         {QStringLiteral("url ") + https + QStringLiteral(" with org.mozilla.firefox")}},
        {"a Messages item with an sms link opens it", item(Source::messages, QStringLiteral("c1"), QStringLiteral("sms:+15550001111")), {},
         {QStringLiteral("url sms:+15550001111")}},
        {"a Messages item without one opens Messages", item(Source::messages, QStringLiteral("c2")), {},
         {QStringLiteral("open com.apple.MobileSMS")}},
        {"a Notes item without a note id opens Notes", Item{.id = QStringLiteral("n1"), .source = Source::notes}, {},
         {QStringLiteral("open com.apple.Notes")}},
        {"a Mail item without a row opens Mail", item(Source::mail, QStringLiteral("abc")), {}, {QStringLiteral("open com.apple.mail")}},
        {"a board link goes to Freeform", item(Source::freeform, QStringLiteral("B1"), QStringLiteral("freeform://board?id=B1")), {},
         {QStringLiteral("url freeform://board?id=B1 with com.apple.freeform")}},
        {"a board without a link opens Freeform", item(Source::freeform, QStringLiteral("B2"), QStringLiteral("no link")), {},
         {QStringLiteral("open com.apple.freeform")}},
        {"an event opens Calendar", item(Source::calendar, QStringLiteral("e1"), https), {}, {QStringLiteral("open com.apple.iCal")}},
        {"a kept Pages file opens", item(Source::pages, QStringLiteral("p1"), kept), {}, {QStringLiteral("file ") + kept}},
        {"a deleted Pages file opens Pages", item(Source::pages, QStringLiteral("p2"), folder + QStringLiteral("/Gone.pages")), {},
         {QStringLiteral("open com.apple.Pages")}},
        {"an app that is not installed opens nothing", item(Source::stickies, QStringLiteral("s1")), {QStringLiteral("com.apple.Stickies")}, {}},
    };
    const auto model = make();
    for (const auto &c : cases) {
        // One model serves all rows, so the requests and the missing apps are reset here to keep a
        // row from seeing the one before.
        workspace.calls.clear();
        workspace.missing = c.missing;
        model->actions().open(c.opened);
        settle(*model);
        EXPECT_EQ(workspace.calls, c.calls) << c.what;
    }
    // demoOpened belongs to demo runs: after all these opens in a normal run it is still empty.
    EXPECT_TRUE(model->demoState().demoOpened.isEmpty());
}

// The calls are compared without settle, so this also asks that apps and plain links are passed on
// before open() and openURL() return.
TEST_F(OpeningTest, AppsAndLinksOpenOnlyWhenThereIsOne)
{
    const auto model = make();
    workspace.missing = {QStringLiteral("org.example.Gone")};
    model->actions().open(QStringLiteral("org.example.Gone"));
    model->actions().open(QStringLiteral("org.example.Here"));
    // An empty text and one with a space in the host are both dropped without a request. The mail
    // link below passes, so the check is not limited to web links.
    model->actions().openURL(QString());
    model->actions().openURL(QStringLiteral("http://exa mple.com"));
    model->actions().openURL(QStringLiteral("mailto:ana@example.com"));
    EXPECT_EQ(workspace.calls, (QStringList{QStringLiteral("open org.example.Here"), QStringLiteral("url mailto:ana@example.com")}));
}

// Uses a tool that records its input and then fails, which shows in one run both what was sent and
// what a failure leads to.
TEST_F(OpeningTest, ANoteIsShownByScriptWithItsIdAndAFailureIsQuiet)
{
    const QString input = TestMain::scratch() + QStringLiteral("/notes-show-input");
    // Removes a file left by an earlier run, which could otherwise pass for this run's input.
    QFile::remove(input);
    ScriptHost::setInterpreterPath(Fixtures::shellTool(QStringLiteral("record-then-fail"),
                                                       QStringLiteral("cat > '") + input + QStringLiteral("'\necho refused >&2\nexit 1")));
    const auto model = make();
    model->actions().open(item(Source::notes, QStringLiteral("x-coredata://AB/ICNote/p7")));
    settle(*model);
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The note's id arrives as a run argument next to the unchanged script, not pasted into its
    // text, so no character in an id can alter the script.
    EXPECT_EQ(ScriptHost::decodeInput(file.readAll()),
              (ScriptHost::Input{NotesShow::script().toUtf8(), {QStringLiteral("x-coredata://AB/ICNote/p7")}}));
    // A failed script doesn't lead to opening Notes instead. Mail differs: there the app opens
    // when the script fails.
    EXPECT_TRUE(workspace.calls.isEmpty());
}

// Runs the show script directly through Automation, without a model, to see the error that the
// model keeps quiet about.
TEST_F(OpeningTest, TheStandInNotesShowsANoteItHasAndFailsForOneItHasNot)
{
    const QString interpreter = Fixtures::scriptInterpreter();
    ASSERT_FALSE(interpreter.isEmpty()) << "quillory-script is not built";
    ScriptHost::setInterpreterPath(interpreter);
    QString id;
    {
        // Lives in a block of its own, so this store object is gone before the interpreter's
        // process works on the same notes.
        NotesStore store;
        id = store.makeNote(store.defaultFolder(store.defaultAccount().id).id, QStringLiteral("<div>Plan</div>")).id;
    }
    // Success is an empty answer; a failure comes as a thrown ReadError and not as a returned
    // text.
    EXPECT_EQ(Automation::run(NotesShow::script(), {id}), QString());
    try {
        // The suffix makes an id that no note has. The line after this one is reached only if
        // nothing was thrown, and then fails the test.
        Automation::run(NotesShow::script(), {id + QStringLiteral("-gone")});
        ADD_FAILURE() << "a missing note was shown";
    } catch (const ReadError &error) {
        // The message repeats the id as it was sent, suffix included, so it has passed through the
        // script unchanged.
        EXPECT_EQ(error.message(), QStringLiteral("Notes got an error: Can’t get note id \"") + id +
                                           QStringLiteral("-gone\". (-1728)"));
    }
}

// Mail is opened as the fallback whenever the message can't be shown: it is gone, the row now
// holds another one, it has no message id, or the script fails.
TEST_F(OpeningTest, AMailMessageIsShownByItsLinkElseMailOpens)
{
    const QString interpreter = Fixtures::scriptInterpreter();
    ASSERT_FALSE(interpreter.isEmpty()) << "quillory-script is not built";
    Fixtures::HomeTree tree;
    Fixtures::MailStore store;
    const qint64 inbox = store.mailbox(QStringLiteral("imap://ACC/INBOX"));
    const qint64 row = store.message({.subject = QStringLiteral("Budget"), .address = QStringLiteral("ana@example.com"),
                                      .received = Date::now(), .mailbox = inbox, .messageID = QStringLiteral("r2.42@mail.example.com")});
    // Stored without a messageID, so there is nothing to build a message link from.
    const qint64 bare = store.message({.subject = QStringLiteral("Bare"), .received = Date::now(), .mailbox = inbox});
    // Declared after tree, so HOME is put back before the folder it points to goes away.
    const ScopedEnv home("HOME", tree.home());
    ScriptHost::setInterpreterPath(interpreter);

    // The key is the row number in decimal, which is how a mail item leads to its message. Title
    // and sender are set as well, since a row number alone may have come to mean another message.
    auto mail = [](qint64 row, const QString &subject) {
        Item made = item(Source::mail, QString::number(row));
        made.title = subject;
        made.handles = {QStringLiteral("ana@example.com")};
        return made;
    };
    // A message link holds the message id where a link's host goes, so it makes no link value
    // here: a message Mail finds opens nothing (Mail has no window here either), and Mail is
    // not opened in its place.
    const struct {
        // The first and third rows share a row number and differ in the subject: Budget is found,
        // while Invoice doesn't match the stored message and opens Mail. Adding 100 gives a row
        // that was never stored.
        const char *what;
        Item opened;
        QStringList calls;
    } cases[] = {
        {"a message Mail finds", mail(row, QStringLiteral("Budget")), {}},
        {"a message that is gone", mail(row + 100, QStringLiteral("Budget")), {QStringLiteral("open com.apple.mail")}},
        {"another message under that row", mail(row, QStringLiteral("Invoice")), {QStringLiteral("open com.apple.mail")}},
        {"a message without a message id", mail(bare, QString()), {QStringLiteral("open com.apple.mail")}},
    };
    const auto model = make();
    for (const auto &c : cases) {
        workspace.calls.clear();
        model->actions().open(c.opened);
        settle(*model);
        EXPECT_EQ(workspace.calls, c.calls) << c.what;
    }

    workspace.calls.clear();
    // The same message that was found above, now with an interpreter that fails without a word, so
    // the difference in outcome is due to the script.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(QStringLiteral("mail-fails"), QStringLiteral("exit 1")));
    model->actions().open(mail(row, QStringLiteral("Budget")));
    settle(*model);
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("open com.apple.mail")});
}

// ---- This machine's workspace on the scratch home ----

class OpeningOnThisMachineTest : public ModelFixture::Test {
protected:
    // The base SetUp comes first because the data folder is placed inside folder. Pointing
    // XDG_DATA_HOME there makes desktop entries written by a test visible to it and keeps them out
    // of the user's own.
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        dataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", folder + QStringLiteral("/data"));
    }

    // Collects what would go to the desktop's default handler. Declared before workspace, whose
    // callback appends to it, so it also outlives it.
    QList<QUrl> handed;
    // A connection name that was never opened gives an unconnected bus, so no file manager can be
    // asked over it. The callback returns true, as if each link had been opened.
    LinuxWorkspace workspace{QDBusConnection(QStringLiteral("no session bus")), [this](const QUrl &url) {
                                 handed << url;
                                 return true;
                             }};
    ScopedWorkspace scopedWorkspace{workspace};
    // A pointer, because the value depends on folder and so can't be given at construction, and a
    // ScopedEnv can't be assigned later.
    std::unique_ptr<ScopedEnv> dataHome;
};

TEST_F(OpeningOnThisMachineTest, ChromeStartsFromItsDesktopEntryWithTheLinkAsItsOneArgument)
{
    const QString out = folder + QStringLiteral("/chrome-arguments");
    const QString chrome = Fixtures::shellTool(QStringLiteral("chrome"), QStringLiteral("printf '%s\\n' \"$#\" \"$@\" > '") + out +
                                                                             QStringLiteral(".part' && mv '") + out + QStringLiteral(".part' '") +
                                                                             out + QStringLiteral("'"));
    // Resolves to the applications folder under the XDG_DATA_HOME set in SetUp, where desktop
    // entries are looked up.
    const QString entries = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(entries);
    QFile entry(entries + QStringLiteral("/google-chrome.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // %U stands for the links in a desktop entry, each passed as an argument of its own.
    entry.write("[Desktop Entry]\nType=Application\nName=Google Chrome\nExec=" + QFile::encodeName(chrome) + " %U\n");
    entry.close();

    // Has a semicolon, a dollar with brackets, an ampersand and quotes, which a shell would act
    // on. If a shell saw the link, it would arrive split or changed.
    const QString link = QStringLiteral("https://example.com/a;b?q=$(touch%20x)&r='1'");
    const auto model = make();
    model->actions().open(item(Source::chrome, QStringLiteral("b1"), link));
    // The browser runs as a separate process that the model's tasks don't cover, so the test waits
    // for its file, at most 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 5000));
    QFile recorded(out);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The leading 1 is the argument count: the link arrived whole and nothing came with it.
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), QStringLiteral("1\n") + link + QLatin1Char('\n'));
    EXPECT_TRUE(handed.isEmpty());
}

// Opens three files that would run something and one plain text. Each program would create the
// marker file, so its absence shows that none ran.
TEST_F(OpeningOnThisMachineTest, AFileThatWouldRunIsRevealedAndNothingRuns)
{
    const QString files = folder + QStringLiteral("/Files");
    QDir().mkpath(files);
    const QString marker = folder + QStringLiteral("/ran");
    const QByteArray touch = "touch '" + QFile::encodeName(marker) + "'\n";
    // An ASSERT inside the lambda leaves just the lambda, not the test. The owner's execute bit is
    // the sole difference between the two kinds of file.
    auto write = [&](const QString &name, const QByteArray &body, bool executable) {
        QFile file(files + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
    };
    write(QStringLiteral("tidy.sh"), "#!/bin/sh\n" + touch, true);
    // Not marked executable, yet its Exec line makes it a program, so the permission bits alone
    // can't decide.
    write(QStringLiteral("Tidy.desktop"), "[Desktop Entry]\nType=Application\nName=Tidy\nExec=sh -c \"" + touch + "\"\n", false);
    write(QStringLiteral("notes.txt"), "Just notes\n", false);
    // The name looks like a document while the target is the script, so the decision has to follow
    // the link and not trust the ending.
    ASSERT_TRUE(QFile::link(files + QStringLiteral("/tidy.sh"), files + QStringLiteral("/report.pdf")));

    const auto model = make();
    for (const char *name : {"tidy.sh", "Tidy.desktop", "report.pdf", "notes.txt"})
        model->actions().open(item(Source::finder, QLatin1String(name), files + QLatin1Char('/') + QLatin1String(name)));
    settle(*model);
    // Each program is revealed: the folder that holds it opens, never the item.
    const QUrl folderURL = QUrl::fromLocalFile(files);
    // In the order opened: three times the folder for the programs, then the text file itself. The
    // link is also answered with this folder, as it lies there beside its target.
    EXPECT_EQ(handed, (QList<QUrl>{folderURL, folderURL, folderURL, QUrl::fromLocalFile(files + QStringLiteral("/notes.txt"))}));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// First come links that must not leave the app, whether from an item or as plain text, then two
// that may and that take different routes.
TEST_F(OpeningOnThisMachineTest, OnlyLinksMeantForTheUserOpen)
{
    // Takes the place of the system settings, so a request for a privacy pane is recorded and
    // opens no window.
    RecordingSystemSettings settings;
    ScopedSystemSettings scopedSettings(settings);
    const auto model = make();
    // The item is a board but its link names a file. The link's own scheme decides, not the source
    // the item says it has.
    model->actions().open(item(Source::freeform, QStringLiteral("B1"), QStringLiteral("file:///etc/passwd")));
    model->actions().openURL(QStringLiteral("javascript:alert(1)"));
    model->actions().openURL(QStringLiteral("file:///etc/passwd"));
    settle(*model);
    EXPECT_TRUE(handed.isEmpty());

    model->actions().openURL(QStringLiteral("https://example.com/"));
    model->actions().openURL(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars"));
    EXPECT_EQ(handed, QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))});
    // The settings link never reaches the default handler: the part after the question mark picks
    // the calendars pane, and the app text stays empty.
    EXPECT_EQ(settings.opened, (QList<RecordingSystemSettings::Opened>{{PrivacyPane::calendars, QString()}}));
}

// Runs first without a program for maps links and then with one, so both routes are seen with the
// same model.
TEST_F(OpeningOnThisMachineTest, AnEventsPlaceGoesToTheMapsHandlerElseToTheBrowser)
{
    const QString out = folder + QStringLiteral("/maps-arguments");
    // Appends instead of replacing, so a second launch would add lines and show in the final
    // comparison.
    const QString maps = Fixtures::shellTool(QStringLiteral("maps"), QStringLiteral("printf '%s\\n' \"$#\" \"$@\" >> '") + out + QStringLiteral("'"));
    // The place of an event is read from its snippet, so that is the field the test fills.
    auto event = [](const QString &key, const QString &place) {
        Item made = item(Source::calendar, key);
        made.snippet = place;
        return made;
    };
    // Carries a usable place but is a reminder, so with a handler in place it still must not
    // launch anything.
    Item reminder = item(Source::reminders, QStringLiteral("r1"));
    reminder.snippet = QStringLiteral("Caf\u00e9 Nord");

    const auto model = make();
    model->actions().showInMaps(event(QStringLiteral("e1"), QStringLiteral("Caf\u00e9 Nord\nOslo")));
    // The line break becomes a comma and a space: "Café Nord" and "Oslo" turn into "Café Nord,
    // Oslo", which is then percent-encoded, the é as its two UTF-8 bytes.
    EXPECT_EQ(handed, QList<QUrl>{QUrl(QStringLiteral("https://www.openstreetmap.org/search?query=Caf%C3%A9%20Nord%2C%20Oslo"))});

    const QString entries = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(entries);
    QFile entry(entries + QStringLiteral("/org.example.Maps.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The MimeType line makes this program the handler of maps links. It is written after the
    // first call, so handlers must be looked up per call and not once per model.
    entry.write("[Desktop Entry]\nType=Application\nName=Maps\nExec=" + QFile::encodeName(maps) + " %u\nMimeType=x-scheme-handler/maps;\n");
    entry.close();

    handed.clear();
    // Of these five calls one has a place to show. The reminder, the meeting app's name, the web
    // address and the empty text are passed over, which leaves Harbour Street 4.
    model->actions().showInMaps(reminder);
    model->actions().showInMaps(event(QStringLiteral("e2"), QStringLiteral("Zoom")));
    model->actions().showInMaps(event(QStringLiteral("e3"), QStringLiteral("https://meet.example.com/abc")));
    model->actions().showInMaps(event(QStringLiteral("e4"), QString()));
    model->actions().showInMaps(event(QStringLiteral("e5"), QStringLiteral("Harbour Street 4")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 5000));
    // The file appears with the first launch. The extra 200 ms give an unwanted second one time to
    // add its lines before they are read.
    QTest::qWait(200);
    QFile recorded(out);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), QStringLiteral("1\nmaps:q=Harbour%20Street%204\n"));
    EXPECT_TRUE(handed.isEmpty());
}

// The check for a real place applies in a demo run too: the street is recorded under its item's
// id, while the meeting address, even without a scheme, is not.
TEST_F(OpeningTest, ADemoRunRecordsThePlaceItWouldShow)
{
    const auto model = make({QStringLiteral("--demo")});
    Item event = item(Source::calendar, QStringLiteral("e1"));
    event.snippet = QStringLiteral("Harbour Street 4");
    Item meeting = item(Source::calendar, QStringLiteral("e2"));
    meeting.snippet = QStringLiteral("zoom.us/j/123");
    model->actions().showInMaps(event);
    model->actions().showInMaps(meeting);
    EXPECT_EQ(model->demoState().demoOpened, QStringList{QStringLiteral("maps:calendar:e1")});
    EXPECT_TRUE(workspace.calls.isEmpty());
}

// ---- Added apps ----

TEST_F(OpeningTest, AddingAppsSkipsTheAppItselfTheAddedAndTheOpenOnlyOnes)
{
    const QString self = BundleInfo::text(QStringLiteral("CFBundleIdentifier")).value_or(QString());
    // With an empty id, skipping the app itself could not be told from skipping the entry that has
    // no id.
    ASSERT_FALSE(self.isEmpty());
    // Set before make(), so the model starts with Old as an added app.
    defaults->set(QStringLiteral("apps.added"), QStringList{QStringLiteral("org.example.Old")});
    const auto model = make();
    workspace.offered = {{QStringLiteral("Old"), QStringLiteral("org.example.Old")}, {QStringLiteral("One"), QStringLiteral("org.example.One")}};

    std::optional<AppModel::AppPanel> shown;
    // Mixes two new apps with each kind to be skipped: the app itself, one already added, an
    // open-only one, one without an id and one picked twice.
    std::optional<QList<Workspace::App>> answer = QList<Workspace::App>{
        {QStringLiteral("Quillory"), self},
        {QStringLiteral("Old"), QStringLiteral("org.example.Old")},
        {QStringLiteral("Stocks"), OpenOnlyApp::all().first().bundleID},
        {QStringLiteral("Two"), QStringLiteral("org.example.Two")},
        {QStringLiteral("No id"), QString()},
        {QStringLiteral("One"), QStringLiteral("org.example.One")},
        {QStringLiteral("Two again"), QStringLiteral("org.example.Two")},
    };
    // Takes the place of the panel. It captures answer by reference, so the later steps change the
    // reply by assigning to it.
    model->chooseApps = [&](const AppModel::AppPanel &panel) {
        shown = panel;
        return answer;
    };
    model->addApps();
    // Fatal, because the lines below read through shown, which stays empty if the panel was never
    // asked for.
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, QStringLiteral("Add apps to Quillory"));
    EXPECT_EQ(shown->message, QStringLiteral("Pick the apps you want one click away."));
    EXPECT_EQ(shown->prompt, QStringLiteral("Add"));
    // The panel gets the workspace's offer unfiltered: Old is still in it although it was added
    // before. The skipping happens on the answer.
    EXPECT_EQ(shown->apps, workspace.offered);
    // Old stays in front and new apps follow in the order picked, Two before One. The second Two
    // is dropped, so the first pick decides the place.
    const QStringList expected{QStringLiteral("org.example.Old"), QStringLiteral("org.example.Two"), QStringLiteral("org.example.One")};
    EXPECT_EQ(model->addedApps(), expected);
    EXPECT_EQ(defaults->textList(QStringLiteral("apps.added")), expected);

    // A cancelled panel writes nothing; nothing new still writes the list.
    defaults->remove(QStringLiteral("apps.added"));
    answer = std::nullopt;
    model->addApps();
    EXPECT_FALSE(defaults->contains(QStringLiteral("apps.added")));
    answer = QList<Workspace::App>{{QStringLiteral("Quillory"), self}};
    model->addApps();
    // The stored list was removed above, so this one was written from the model's own copy, though
    // Quillory itself was skipped.
    EXPECT_EQ(defaults->textList(QStringLiteral("apps.added")), expected);
    EXPECT_EQ(model->addedApps(), expected);
}

TEST_F(OpeningTest, RemovingAnAppAlwaysWritesTheList)
{
    defaults->set(QStringLiteral("apps.added"), QStringList{QStringLiteral("org.example.A"), QStringLiteral("org.example.B")});
    const auto model = make();
    // Removes the stored list behind the model's back. If it is there again after removeApp, that
    // call must have written it.
    defaults->remove(QStringLiteral("apps.added"));
    // An id that isn't in the list changes nothing in it, but the whole list is still written.
    model->removeApp(QStringLiteral("org.example.Absent"));
    EXPECT_EQ(model->addedApps(), (QStringList{QStringLiteral("org.example.A"), QStringLiteral("org.example.B")}));
    EXPECT_EQ(defaults->textList(QStringLiteral("apps.added")), (QStringList{QStringLiteral("org.example.A"), QStringLiteral("org.example.B")}));
    model->removeApp(QStringLiteral("org.example.A"));
    EXPECT_EQ(model->addedApps(), QStringList{QStringLiteral("org.example.B")});
    EXPECT_EQ(defaults->textList(QStringLiteral("apps.added")), QStringList{QStringLiteral("org.example.B")});
}

// Adds and removes an app in a demo run: the model's list follows both times, while the user's
// defaults never get the key.
TEST_F(OpeningTest, ADemoRunKeepsItsAddedAppsToItself)
{
    const auto model = make({QStringLiteral("--demo")});
    // The demo's starting list is taken as it comes, so the test compares against it and doesn't
    // depend on which apps a demo shows.
    const QStringList before = model->addedApps();
    model->chooseApps = [](const AppModel::AppPanel &) {
        return std::optional<QList<Workspace::App>>(QList<Workspace::App>{{QStringLiteral("New"), QStringLiteral("org.example.New")}});
    };
    model->addApps();
    EXPECT_EQ(model->addedApps(), before + QStringList{QStringLiteral("org.example.New")});
    model->removeApp(QStringLiteral("org.example.New"));
    EXPECT_EQ(model->addedApps(), before);
    EXPECT_FALSE(defaults->contains(QStringLiteral("apps.added")));
}
} // namespace QUILLORY_UNITY_ID
