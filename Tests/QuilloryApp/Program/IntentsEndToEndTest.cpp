// The intents as a user's script reaches them: gdbus calls on a session bus of the test's own to
// the built quillory program running the demo, with a home and XDG folders of its own.
#include "PrivateBus.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// In milliseconds, and spent anew by each wait that uses it, so one test may run longer than a
// minute in all.
constexpr int waitLimit = 60000;

// A text in GVariant's text form, as gdbus reads its arguments.
QString text(const QString &value)
{
    // Nothing inside the value is escaped, so it must hold no apostrophe or backslash. An empty
    // value gives '', which GVariant reads as an empty string.
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// What one gdbus call printed and how it ended.
struct Said {
    // The order of the fields matters: call() fills them by position.
    int status = -1;
    QString out;
    QString error;
};

class IntentsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test's body, but GoogleTest still runs TearDown,
        // which therefore has to cope with a program that was never started.
        ASSERT_TRUE(bus.problem.isEmpty()) << qPrintable(bus.problem);
        gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
        ASSERT_FALSE(gdbus.isEmpty()) << "gdbus is needed (Debian: libglib2.0-bin; scripts/setup installs it)";
        const QString root = TestMain::scratch() + QStringLiteral("/intents-run");
        // Notes left by an earlier run would be found too, and the test expects exactly one match.
        QDir(root).removeRecursively();
        environment = QProcessEnvironment::systemEnvironment();
        // The demo and gdbus are both started from this environment, which is how they meet on the
        // same bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment = homeInto(root, environment);
    }

    void TearDown() override
    {
        if (quillory.state() == QProcess::NotRunning)
            return;
        // Asks first and kills only after the limit. The wait after the kill lets the process end
        // before its QProcess is destroyed.
        quillory.terminate();
        if (!quillory.waitForFinished(waitLimit)) {
            quillory.kill();
            quillory.waitForFinished(waitLimit);
        }
    }

    void startDemo()
    {
        quillory.setProcessEnvironment(environment);
        // The program's errors appear in the test's own output, where they can explain a failed
        // start.
        quillory.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        quillory.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--demo")});
        ASSERT_TRUE(quillory.waitForStarted(waitLimit));
        const QDBusConnection watcher = bus.connect(QStringLiteral("watcher"));
        // A started process has not necessarily claimed its bus name yet, and a call made before
        // that would fail. The wait also ends when the program does, so a crash at the start is
        // reported at once and not after the full limit; the check below tells the two endings
        // apart.
        ASSERT_TRUE(TestLoop::until([&] {
            return watcher.interface()->isServiceRegistered(QStringLiteral("com.pemvar.quillory")).value() ||
                   quillory.state() == QProcess::NotRunning;
        }, waitLimit));
        ASSERT_EQ(quillory.state(), QProcess::Running) << "quillory ended before it took its name";
    }

    // gdbus call of one Intents method with its arguments in GVariant text form.
    Said call(const QString &method, const QStringList &arguments = {}) const
    {
        QProcess process;
        // gdbus prints in the locale's character set: UTF-8 keeps the quotation marks.
        QProcessEnvironment utf8 = environment;
        utf8.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(utf8);
        // The arguments go to gdbus directly, with no shell between, so the quotation marks added
        // by text() arrive intact.
        process.start(gdbus, QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("com.pemvar.quillory"),
                                         QStringLiteral("--object-path"), QStringLiteral("/com/pemvar/quillory/Intents"),
                                         QStringLiteral("--method"), QStringLiteral("com.pemvar.quillory.Intents.") + method} +
                                 arguments);
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one.
        EXPECT_TRUE(process.waitForFinished(waitLimit));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError()).trimmed()};
    }

    // Members are destroyed in reverse order, so the bus outlives the program that is connected to
    // it.
    PrivateBus bus;
    QString gdbus;
    QProcessEnvironment environment;
    QProcess quillory;
};

// The steps build on each other: the first call needs the program not yet started, the lookups
// need the added note, and the last part counts that note towards the limit.
TEST_F(IntentsEndToEnd, AScriptReadsAddsFindsAndIsRefused)
{
    // No activation: without a running Quillory nobody answers.
    EXPECT_TRUE(call(QStringLiteral("GetMyDay"), {text(QStringLiteral("today"))}).error.contains(QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")));

    startDemo();
    const Said today = call(QStringLiteral("GetMyDay"), {text(QStringLiteral("today"))});
    EXPECT_EQ(today.status, 0) << today.error.toStdString();
    // gdbus quotes a text holding an apostrophe with double quotes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(['\"]Today: ")).match(today.out).hasMatch()) << today.out.toStdString();

    // The comma before the closing bracket is how GVariant writes a tuple of one element.
    EXPECT_EQ(call(QStringLiteral("AddNote"), {text(QStringLiteral("Shelf sizes")), text(QStringLiteral("90 x 30"))}).out,
              QStringLiteral("('Added \u201CShelf sizes\u201D to Notes.',)"));
    const Said found = call(QStringLiteral("FindItems"), {text(QStringLiteral("Shelf sizes"))});
    // Matches a list of exactly one entry, such as ([('notes:7', 'Shelf sizes', 'Notes')],), and
    // captures its first text, here notes:7, as the id.
    const QRegularExpressionMatch entry = QRegularExpression(QStringLiteral("^\\(\\[\\('(notes:[^']+)', 'Shelf sizes', 'Notes'\\)\\],\\)$")).match(found.out);
    ASSERT_TRUE(entry.hasMatch()) << found.out.toStdString() << found.error.toStdString();
    const QString id = entry.captured(1);
    // The method takes a list of texts, hence the square brackets around the quoted id.
    EXPECT_EQ(call(QStringLiteral("ItemsForIds"), {QStringLiteral("['") + id + QStringLiteral("']")}).out,
              QStringLiteral("([('") + id + QStringLiteral("', 'Shelf sizes', 'Notes')],)"));

    // Each row is a call that must fail, with its D-Bus error name and message. The bare false is
    // a GVariant boolean, unlike the quoted texts, and the reminder of a single space shows that
    // blank text counts as none.
    const struct {
        const char *method;
        QStringList arguments;
        QString error;
    } refusals[] = {
        {"OpenItem", {text(QStringLiteral("notes:nope"))}, QStringLiteral("com.pemvar.quillory.Error.Refused: Quillory can't find that item.")},
        {"GetMyDay", {text(QStringLiteral("friday"))}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs: Give day as today or tomorrow.")},
        {"AddEvent", {text(QStringLiteral("Lunch")), text(QStringLiteral("soon")), text({}), QStringLiteral("false"), text({})},
         QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs: Give start as YYYY-MM-DDTHH:MM, or YYYY-MM-DD for all day.")},
        {"AddReminder", {text(QStringLiteral(" ")), text({}), text({})}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs: What's the reminder?")},
    };
    for (const auto &refusal : refusals) {
        const Said said = call(QString::fromLatin1(refusal.method), refusal.arguments);
        EXPECT_NE(said.status, 0) << refusal.method;
        // Looks for the error within the output, as gdbus prints words of its own before it.
        EXPECT_TRUE(said.error.contains(refusal.error)) << said.error.toStdString();
    }

    // The note above was the first add of the hour; the 21st is paused.
    for (int i = 2; i <= 20; ++i)
        EXPECT_EQ(call(QStringLiteral("AddNote"), {text(QStringLiteral("Note %1").arg(i)), text({})}).status, 0) << i;
    // One note before and 19 in the loop, numbers 2 to 20, make 20 accepted adds. The refused
    // event and reminder must not have counted, or the loop would have met the limit early.
    EXPECT_TRUE(call(QStringLiteral("AddNote"), {text(QStringLiteral("One more")), text({})})
                    .error.contains(QStringLiteral("com.pemvar.quillory.Error.Refused: Quillory paused new items: 20 were added in the last hour. "
                                                   "You can let it continue in Quillory ▸ Settings ▸ Agents.")));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
