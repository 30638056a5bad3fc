/*
 * Pins down which switch selects which probe and the exact lines the probes print. Two tests call
 * the probe functions in this process with scripted connectors handed in through Options and
 * collect the lines; the last one runs the built program on a made-up home folder and reads its
 * standard output. Lines are tab-separated with the source's name first, and their order is part
 * of what is checked. A source that fails or hangs must still leave its line and must not keep the
 * later ones from being printed.
 */
#include "Shell/Probes.h"

#include "Connectors/ReadError.h"
#include "Defaults.h"
#include "Fixtures/BrowserStores.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/QtPrinters.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// A reader whose read is scripted: items, an error, a wait on the main thread, or never ending.
class Scripted final : public Connector {
public:
    enum class Mode { items, fails, mainThread, never };
    Scripted(Source source, Mode mode, QList<Item> items = {}) : Connector(source), mode(mode), items(std::move(items)) {}

    Access access() const override { return Access::granted; }
    QCoro::Task<bool> requestAccess() const override { co_return true; }
    QCoro::Task<QList<Item>> fetch() const override
    {
        switch (mode) {
        case Mode::fails: throw ReadError::noAccess();
        // A day is far beyond the 300 ms limit the test sets, so the probe has to give up on this
        // read by itself.
        case Mode::never: {
            QTimer timer;
            timer.start(std::chrono::hours(24));
            co_await timer;
            break;
        }
        case Mode::mainThread: {
            // Finishes only when the main thread serves its events.
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(10);
            co_await timer;
            break;
        }
        case Mode::items: break;
        }
        co_return items;
    }

private:
    Mode mode;
    QList<Item> items;
};

// The id is built from kind and container alone, so two items alike in both get the same one: the
// three chat items below all become "x:chat" and must still be counted as three.
Item itemWith(const QString &kind, const QString &container, QList<Attached> files = {})
{
    Item item;
    item.id = QStringLiteral("x:") + kind + container;
    item.kind = kind;
    item.container = container;
    item.files = std::move(files);
    return item;
}

// The probe must have finished printing when it returns, since the list is handed back right after
// the call and the printer holds a reference to it.
QStringList collect(const std::function<void(const Probes::Print &)> &probe)
{
    QStringList lines;
    probe([&](const QString &line) { lines << line; });
    return lines;
}

} // namespace

TEST(Probes, SwitchesInTheirOrder)
{
    struct Case {
        QStringList arguments;
        std::optional<Probes::Kind> kind;
    };
    // Where two switches are given, the later one is expected: --probe with --probe-files gives
    // files. An unrelated argument between them does not matter, and near misses such as --probes
    // or a bare probe select nothing.
    const QList<Case> cases{
        {{QStringLiteral("quillory")}, std::nullopt},
        {{QStringLiteral("quillory"), QStringLiteral("--probe")}, Probes::Kind::store},
        {{QStringLiteral("quillory"), QStringLiteral("--probe"), QStringLiteral("--probe-files")}, Probes::Kind::files},
        {{QStringLiteral("quillory"), QStringLiteral("--probe-files"), QStringLiteral("--probe-connectors")}, Probes::Kind::connectors},
        {{QStringLiteral("quillory"), QStringLiteral("--probe-connectors"), QStringLiteral("--demo"), QStringLiteral("--probe-memos")}, Probes::Kind::memos},
        {{QStringLiteral("quillory"), QStringLiteral("--probes"), QStringLiteral("probe")}, std::nullopt},
    };
    for (const Case &each : cases)
        EXPECT_EQ(Probes::requested(each.arguments), each.kind) << each.arguments.join(QLatin1Char(' ')).toStdString();
}

TEST(Probes, ConnectorLinesFailuresAndTimeOuts)
{
    Probes::Options options;
    // Long enough for the 10 ms timer of the edge reader, short enough that the finder reader,
    // which waits a day, is cut off quickly.
    options.timeout = std::chrono::milliseconds(300);
    options.make = [](Source source) -> std::unique_ptr<Connector> {
        switch (source) {
        case Source::icloud:
            return std::make_unique<Scripted>(source, Scripted::Mode::items,
                                              QList<Item>{itemWith(QStringLiteral("doc"), QString()), itemWith(QStringLiteral("doc"), QStringLiteral("A")),
                                                          itemWith(QStringLiteral("a\"b"), QStringLiteral("A"))});
        case Source::finder: return std::make_unique<Scripted>(source, Scripted::Mode::never);
        case Source::chrome: return std::make_unique<Scripted>(source, Scripted::Mode::fails);
        case Source::edge: return std::make_unique<Scripted>(source, Scripted::Mode::mainThread);
        default: return std::make_unique<Scripted>(source, Scripted::Mode::items);
        }
    };
    const QStringList lines = collect([&](const Probes::Print &print) { Probes::connectors(print, options); });
    ASSERT_EQ(lines.size(), 11);
    // Three items of the kinds doc, doc and a"b give two distinct kinds, with a"b listed first
    // although it came last, and its quote escaped. Their containers are empty, A and A, so
    // places=2 counts the empty one as a place.
    EXPECT_EQ(lines[0], QStringLiteral("icloud\tinstalled=true\taccess=granted\titems=3\tkinds=[\"a\\\"b\", \"doc\"]\tplaces=2"));
    EXPECT_EQ(lines[1], QStringLiteral("finder\tinstalled=true\terror=ProbeTimeout"));
    EXPECT_EQ(lines[2], QStringLiteral("chrome\tinstalled=false\terror=ReadError"));
    // This read completes although it needs the main thread's events, so the probe must keep that
    // thread serving them while it waits.
    EXPECT_EQ(lines[3], QStringLiteral("edge\tinstalled=false\taccess=granted\titems=0\tkinds=[]\tplaces=0"));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("dropbox\t")));
}

TEST(Probes, FilesLines)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/probe-files");
    QDir().mkpath(folder);
    QList<Attached> pictures;
    // Fourteen pictures, two more than the twelve the probe is expected to draw: the mail line
    // below ends in drawn=12/12 while pictures stays 14.
    for (int i = 0; i < 14; ++i) {
        const QString path = folder + QStringLiteral("/p%1.png").arg(i);
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path));
        pictures << Attached(QStringLiteral("p%1.png").arg(i), path, QString());
    }
    const QString text = folder + QStringLiteral("/notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    // Expected from these three: two items with files; 2 + 3 = 5 files; the pictures p0, p1 and
    // gone.jpg = 3, the last counted although no such file exists; a path for everything but
    // nowhere.pdf = 4; on disk p0, p1 and notes.txt = 3; drawn 2 of the 3 pictures.
    const QList<Item> messages{itemWith(QStringLiteral("chat"), QString(), pictures.mid(0, 2)),
                               itemWith(QStringLiteral("chat"), QString(),
                                        {Attached(QStringLiteral("notes.txt"), text, QString()),
                                         Attached(QStringLiteral("gone.jpg"), folder + QStringLiteral("/gone.jpg"), QString()),
                                         Attached(QStringLiteral("nowhere.pdf"), std::nullopt, QString())}),
                               itemWith(QStringLiteral("chat"), QString())};
    const QList<Item> mail{itemWith(QStringLiteral("mail"), QString(), pictures)};

    Probes::Options options;
    options.make = [&](Source source) -> std::unique_ptr<Connector> {
        return std::make_unique<Scripted>(source, Scripted::Mode::items, source == Source::messages ? messages : mail);
    };
    // The first function gives the reason for finding no mail, the second the counts. The reason
    // shows when the list is empty: the first run below has one mail item and prints why=-, the
    // second has none and prints why=no mail.
    options.mail = Probes::MailDiagnostics{[] { return QStringLiteral("no mail"); },
                                           [] { return QStringLiteral("messages=1 files=14 mailboxFound=1 storeFound=1 onDisk=14"); }};
    EXPECT_EQ(collect([&](const Probes::Print &print) { Probes::files(print, options); }),
              (QStringList{QStringLiteral("messages\titems=3\twithFiles=2\tfiles=5\tpictures=3\twithPath=4\tonDisk=3\tdrawn=2/3"),
                           QStringLiteral("mail\twhy=-\tmessages=1 files=14 mailboxFound=1 storeFound=1 onDisk=14"),
                           QStringLiteral("mail\titems=1\twithFiles=1\tfiles=14\tpictures=14\twithPath=14\tonDisk=14\tdrawn=12/12")}));

    options.make = [](Source source) -> std::unique_ptr<Connector> {
        return std::make_unique<Scripted>(source, source == Source::messages ? Scripted::Mode::fails : Scripted::Mode::items);
    };
    EXPECT_EQ(collect([&](const Probes::Print &print) { Probes::files(print, options); }),
              (QStringList{QStringLiteral("messages\terror=ReadError"),
                           QStringLiteral("mail\twhy=no mail\tmessages=1 files=14 mailboxFound=1 storeFound=1 onDisk=14"),
                           QStringLiteral("mail\titems=0\twithFiles=0\tfiles=0\tpictures=0\twithPath=0\tonDisk=0\tdrawn=0/0")}));
}

TEST(Probes, TheProgramPrintsTheConnectorProbeForAFixtureHome)
{
    Fixtures::HomeTree tree;
    const QString chrome = tree.path(QStringLiteral("Library/Application Support/Google/Chrome"));
    Fixtures::chromeLocalState(chrome, {});
    Fixtures::chromeBookmarks(chrome, QStringLiteral("Default"),
                              Fixtures::chromeFolder(QStringLiteral("Bookmarks bar"),
                                                     {Fixtures::chromeBookmark(QStringLiteral("A"), QStringLiteral("https://a.example/"), QStringLiteral("a")),
                                                      Fixtures::chromeBookmark(QStringLiteral("B"), QStringLiteral("https://b.example/"), QStringLiteral("b"))}));
    tree.file(QStringLiteral("Documents/Report.docx"), Fixtures::daysAgo(2));
    // Cleared first, so that finding it true after the run shows that it was set in the meantime.
    Defaults::standard().remove(QStringLiteral("ApplePersistenceIgnoreState"));

    QProcess quillory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME is replaced and the rest of the environment kept. The setting stays with this QProcess,
    // so the two later starts use the same fixture home.
    environment.insert(QStringLiteral("HOME"), tree.home());
    quillory.setProcessEnvironment(environment);
    quillory.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--probe-connectors")});
    ASSERT_TRUE(quillory.waitForFinished(120000));
    EXPECT_EQ(quillory.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quillory.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(quillory.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11) << lines.join(QLatin1Char('\n')).toStdString();
    QStringList keys;
    for (const QString &line : lines)
        keys << line.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("icloud"), QStringLiteral("finder"), QStringLiteral("chrome"), QStringLiteral("edge"),
                                 QStringLiteral("firefox"), QStringLiteral("word"), QStringLiteral("excel"), QStringLiteral("powerpoint"),
                                 QStringLiteral("googledrive"), QStringLiteral("onedrive"), QStringLiteral("dropbox")}));
    // The installed flag and the read are independent: Chrome counts as not installed, yet the two
    // bookmarks written above are read, both from one folder.
    EXPECT_EQ(lines[2], QStringLiteral("chrome\tinstalled=false\taccess=granted\titems=2\tkinds=[\"bookmark\"]\tplaces=1"));
    // This test writes no Edge data into the home, so that read fails, yet the program still ends
    // normally with code 0.
    EXPECT_EQ(lines[3], QStringLiteral("edge\tinstalled=false\terror=ReadError"));
    EXPECT_EQ(lines[5], QStringLiteral("word\tinstalled=false\taccess=granted\titems=1\tkinds=[\"doc\"]\tplaces=1"));
    EXPECT_EQ(Defaults::standard().boolean(QStringLiteral("ApplePersistenceIgnoreState")), true);

    // The store probe and the files probe run from the same home; Mail explains itself first.
    quillory.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--probe")});
    ASSERT_TRUE(quillory.waitForFinished(120000));
    EXPECT_EQ(quillory.exitCode(), 0);
    EXPECT_FALSE(quillory.readAllStandardOutput().isEmpty());
    quillory.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--probe-files")});
    ASSERT_TRUE(quillory.waitForFinished(120000));
    EXPECT_EQ(quillory.exitCode(), 0);
    // This test puts neither messages nor mail into the home, so both sources come down to an
    // error line. That is a result and not a failure of the program, so the exit code stays 0.
    EXPECT_EQ(QString::fromUtf8(quillory.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("messages\terror=ReadError"), QStringLiteral("mail\terror=ReadError")}));
}
} // namespace QUILLORY_UNITY_ID
