// What a user meets in the main window at 100,000 items: the Calendar and Reminders app pages,
// Coming up and typing into the search field, each against the bare index reads it is made from.
//
// The index is the measured home (ModelMix::Measured: 25,000 contact cards, 35,000 events,
// 40,000 open reminders, 20 private people), made once a day into the build folder and copied
// for each run; a model whose readers hand the same items over at launch opens the copy, and the
// measures start once the launch imports have landed. The main window is shown offscreen on that
// model, as a run shows it. Each round:
// - the Calendar and Reminders app pages and Coming up are chosen in the sidebar's stead (the page
//   made, its rows set, laid out and painted, the event loop served until it is idle), against
//   the index reads of what they list, read whole (`events` of each of the Calendar page's days;
//   every reminder, by title, for the Reminders page; for Coming up its days' open reminders and
//   the events further out); page and reads go first in alternate rounds;
// - search queries are typed into the window's search field one key at a time, the typist
//   pausing after each key (the key, then the search its pause sets off and the results page
//   drawn), against the same key typed into a plain text field of the same size and font with
//   `Index::searchWithGuests` of the text so far at the page's limit; then each query typed in one
//   burst and the one pause after it, against the keys into the plain field and the one search.
// The search field's pause runs on a virtual clock, so a pause costs nothing but its work.
// p50 and p95 of each are printed with the ratio of the p50s; the goal is a ratio of at most 2.
// Last, the resident memory (VmRSS, VmHWM) and SQLite's heap, which holds its page cache; the
// process also holds the readers' copy of the 100,000 items.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-large-home-bench [rounds]      (default 5)

#include "BenchSupport.h"
#include "DayReads.h"
#include "ModelMix.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"
#include "Support/TestLoop.h"

#include "Clock.h"
#include "Defaults.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Model/Navigation.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/PageArea.h"
#include "Views/Main/RootView.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/LongList.h"
#include "Views/Search/SearchResultsPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

using Bench::fail;
using Bench::number;
using Bench::timed;
namespace Measured = ModelMix::Measured;

const QByteArray indexKey(32, 'k');

// The made index's name says what it holds: the generator's counts, the form of its rows and the
// day its dates are laid around.
QString madeName(const QDate &day)
{
    return QStringLiteral("measured-home-%1-%2-%3-v1-%4.db")
        .arg(Measured::contactCount)
        .arg(Measured::eventCount)
        .arg(Measured::reminderCount)
        .arg(day.toString(Qt::ISODate));
}

// The index of the measured home at `path`, made unless a run today made it already; the files
// of other days are removed.
void madeOnce(const QString &path, const QHash<Source, QList<Item>> &held)
{
    if (QFile::exists(path)) {
        std::printf("index: %s, made earlier\n", qPrintable(path));
        return;
    }
    const QFileInfo info(path);
    QDir folder = info.dir();
    if (!folder.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("cannot make ") + folder.path());
    for (const QString &old : folder.entryList({QStringLiteral("measured-home-*")}, QDir::Files))
        folder.remove(old);
    const QString making = path + QStringLiteral(".making");
    const double ms = timed([&] {
        Bench::writeIndex(making, indexKey, held);
        Index index(making, indexKey);
        for (int i = 0; i < Measured::privatePeople; ++i)
            index.setPrivate(held.value(Source::contacts).at(i * 997).id, true);
        index.indexSubstrings();
    });
    if (!QFile::rename(making, path))
        fail(QStringLiteral("cannot name the index ") + path);
    std::printf("index: %s, made in %s s\n", qPrintable(path), number(ms / 1000, 1).c_str());
}

// A line of /proc/self/status in MB.
std::string statusMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            const QByteArray kb = line.mid(qsizetype(std::char_traits<char>::length(field))).trimmed().split(' ').value(0);
            return number(kb.toDouble() / 1024, 1);
        }
    }
    return "?";
}

void reportMemory(const char *when)
{
    std::printf("memory %s: VmRSS %s MB, VmHWM %s MB; SQLite's heap %s MB, at most %s MB\n", when, statusMB("VmRSS:").c_str(),
                statusMB("VmHWM:").c_str(), number(double(sqlite3_memory_used()) / 1048576, 1).c_str(),
                number(double(sqlite3_memory_highwater(0)) / 1048576, 1).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 5, "rounds");

    // The dates are laid around noon of today, so a run later today reads the same items.
    const QDate today = QDate::currentDate();
    const Date noon = Date::fromDateTime(today.startOfDay(QTimeZone::systemTimeZone()).addSecs(12 * 3600));
    const QHash<Source, QList<Item>> held = Measured::generated(noon);
    const QString made = QStringLiteral(QUILLORY_BENCH_DATA "/") + madeName(today);
    madeOnce(made, held);
    const QString path = scratch.filePath(QStringLiteral("index.db"));
    if (!QFile::copy(made, path))
        fail(QStringLiteral("cannot copy ") + made);

    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    const AppModel::Environment environment = Bench::itemsRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, held);
    std::optional<AppModel> model;
    const double launch = timed([&] {
        model.emplace(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
        if (!Bench::landed(*model, std::chrono::minutes(10)))
            fail(QStringLiteral("the launch imports did not land"));
    });
    std::printf("%d items (%d contacts, %d events, %d reminders); the launch imports landed in %s s\n",
                Measured::contactCount + Measured::eventCount + Measured::reminderCount, Measured::contactCount, Measured::eventCount,
                Measured::reminderCount, number(launch / 1000, 1).c_str());
    reportMemory("after the launch");

    // From here the search field's pause waits on a clock moved by hand.
    VirtualClock clock(Date::now());
    const ScopedClock virtualTime(clock);
    MainWindow window(*model, [] {});
    window.show();
    Bench::settle();
    RootView &root = *window.root();
    QLineEdit &field = *root.searchField();
    field.setFocus();

    const auto rowsShown = [&] {
        const auto *page = qobject_cast<const ListPage *>(root.pageArea()->page());
        return page ? page->list().rows().size() : 0;
    };
    const auto showPane = [&](const Pane &pane) {
        model->navigation().setSelection(pane);
        Bench::settle();
    };
    // In between, a page that reads little, so each measure makes its page afresh.
    const Pane resting = Pane::app(Source::stickies);
    QList<double> calendarTimes, calendarBare, remindersTimes, remindersBare, comingTimes, comingBare;
    qsizetype calendarRows = 0, remindersRows = 0, comingRows = 0;
    const auto pair = [&](bool readsFirst, const Pane &pane, QList<double> &pageTimes, QList<double> &bareTimes, qsizetype &rows,
                          const auto &reads) {
        showPane(resting);
        if (readsFirst)
            bareTimes.append(timed(reads));
        pageTimes.append(timed([&] { showPane(pane); }));
        rows = rowsShown();
        if (!readsFirst)
            bareTimes.append(timed(reads));
    };

    // Two words of the reminders, a person's name (the card and the events the person is invited
    // to), and words found nowhere, for which the search falls back to its substring table.
    const QStringList queries{QStringLiteral("juniper walnut"), Measured::fullName(4242), QStringLiteral("no such words")};
    // Each query's keys, the typist pausing after each, and the same keys into a plain field
    // with the searches alone.
    QList<QList<double>> keyTimes(queries.size()), keyBare(queries.size());
    QList<double> burstTimes, burstBare;
    qsizetype found = 0;
    qsizetype shown = 0;
    // What any field costs per key: a plain text field of the search field's size and font, in a
    // window of its own.
    QLineEdit plain;
    plain.setFont(field.font());
    plain.resize(field.size());
    plain.show();
    Bench::settle();
    // A key comes to the active window's focused field, its focus change drawn before the key.
    const auto focusOn = [](QLineEdit &into) {
        into.activateWindow();
        into.setFocus();
        Bench::settle();
    };
    const auto type = [](QLineEdit &into, QChar key) {
        QTest::keyClicks(&into, QString(key));
        Bench::settle();
    };
    const auto pause = [&] {
        TestLoop::pass(clock, RootView::typingPause);
        Bench::settle();
    };
    const auto search = [&](const QString &text) { found += model->index().searchWithGuests(text, SearchResultsPage::limit).size(); };
    const auto clear = [&] {
        focusOn(field);
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_Backspace);
        plain.clear();
        Bench::settle();
    };
    const auto keyPair = [&](bool readsFirst, QList<double> &times, QList<double> &bare, const QString &keys, const QString &searched) {
        const auto inPlain = [&] {
            focusOn(plain);
            bare.append(timed([&] {
                for (QChar key : keys)
                    type(plain, key);
                search(searched);
            }));
        };
        if (readsFirst)
            inPlain();
        focusOn(field);
        times.append(timed([&] {
            for (QChar key : keys)
                type(field, key);
            pause();
        }));
        shown += rowsShown();
        if (!readsFirst)
            inPlain();
    };

    for (int round = 0; round < rounds; ++round) {
        const bool readsFirst = round % 2 == 1;
        pair(readsFirst, Pane::app(Source::calendar), calendarTimes, calendarBare, calendarRows, [&] { (void)Bench::calendarPageReads(*model); });
        pair(readsFirst, Pane::app(Source::reminders), remindersTimes, remindersBare, remindersRows,
             [&] { (void)model->index().listed(Listing{.source = Source::reminders}).size(); });
        pair(readsFirst, Pane{Pane::Kind::comingUp}, comingTimes, comingBare, comingRows, [&] { (void)Bench::comingUpReads(*model); });
        for (qsizetype which = 0; which < queries.size(); ++which) {
            const QString &query = queries.at(which);
            for (qsizetype typed = 1; typed <= query.size(); ++typed)
                keyPair(readsFirst, keyTimes[which], keyBare[which], query.mid(typed - 1, 1), query.left(typed));
            if (field.text() != query || plain.text() != query)
                fail(QStringLiteral("a field did not take the keys: ") + field.text());
            clear();
            keyPair(readsFirst, burstTimes, burstBare, query, query);
            clear();
        }
    }
    if (shown == 0 || found == 0)
        fail(QStringLiteral("the searches found nothing"));

    std::printf("%d rounds; the search queries \"%s\"\n", rounds, qPrintable(queries.join(QStringLiteral("\", \""))));
    std::printf("the Calendar app page lists %lld rows, the Reminders app page %lld, Coming up %lld\n", static_cast<long long>(calendarRows),
                static_cast<long long>(remindersRows), static_cast<long long>(comingRows));
    Bench::reportAgainst("Calendar app page", calendarTimes, calendarBare, "its index reads");
    Bench::reportAgainst("Reminders app page", remindersTimes, remindersBare, "its index reads");
    Bench::reportAgainst("Coming up page", comingTimes, comingBare, "its index reads");
    QList<double> allKeys, allBare;
    for (qsizetype which = 0; which < queries.size(); ++which) {
        allKeys += keyTimes.at(which);
        allBare += keyBare.at(which);
    }
    Bench::reportAgainst("search, a pause after each key", allKeys, allBare, "the key into a plain field and searchWithGuests of the text");
    for (qsizetype which = 0; which < queries.size(); ++which) {
        const QByteArray what = ("  of them typing \"" + queries.at(which) + QStringLiteral("\"")).toUtf8();
        Bench::reportAgainst(what.constData(), keyTimes.at(which), keyBare.at(which), "its plain keys and searches");
    }
    Bench::reportAgainst("search, typed in one burst", burstTimes, burstBare, "the keys into a plain field and one searchWithGuests");
    reportMemory("at the end");
    return 0;
}
