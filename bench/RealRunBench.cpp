// The resident memory of a real run at 100,000 items, as a user meets it and measured from
// outside: the real `quillory` (not --demo) on a home of stand-in stores written in the formats
// the platform layers read (the event store's events.sqlite with 35,000 events and 40,000 open
// reminders, the contact store's contacts.sqlite with 25,000 cards), on an X server of its own
// with a window manager, on a private session bus with an unlocked Secret Service of its own
// (gnome-keyring, as /work/shared/tools/with-keyring runs it).
//
// The home starts as a new account's: the run opens on Connections, where the switches of
// Calendar, Reminders and Contacts are clicked as a user clicks them (their places are read off
// a picture of the screen: see `switches`). Then:
// the import lands (the process's CPU time stands still and its index file is no longer
// written), a search is typed into the search field key by key ("juniper walnut"), every page
// of the go keys is visited with them (Home, Today, Tomorrow, Coming up, Stream, People, Saves,
// Inbox, Plans, Connections), then Settings, then the three app pages through their rows in the
// sidebar. VmRSS and VmHWM are read from
// /proc/PID/status every 100 ms throughout; the figures are printed after each stage, the peak
// with the stage in which it was reached, and the steady figure after a last quiet minute.
//
// The stores are written once into the build folder (data/real-run; remove it to write them
// again) and copied for each run, so old and new programs meet the same home:
//
// quillory-real-run-bench [program ...]      (default: the quillory beside this program)
//
// Needs Xvfb, openbox, xdotool, dbus-run-session, gnome-keyring-daemon and gdbus (scripts/setup).
#include "BenchDisplay.h"
#include "BenchSupport.h"
#include "Support/ScratchHome.h"

#include "ContactStore.h"
#include "Date.h"
#include "EventStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <csignal>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int contactCount = 25000;
constexpr int eventCount = 35000;
constexpr int reminderCount = 40000;
constexpr int guests = 3;
constexpr double day = 86400;

const char *const givenNames[] = {"Ann", "Bo", "Cy", "Dana", "Eli", "Fay", "Gus", "Hana", "Ivo", "Jo"};
const char *const familyNames[] = {"Lee", "Chan", "Ortiz", "Brown", "Sato", "Novak", "Kim", "Berg", "Diaz", "Ueda"};
const char *const trees[] = {"juniper", "walnut", "maple", "cedar", "birch", "willow", "hazel", "alder", "aspen", "rowan",
                             "laurel",  "olive",  "almond", "chestnut", "pecan", "cherry", "plum", "quince", "linden", "spruce"};

QString tool(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (path.isEmpty())
        Bench::fail(QLatin1String(name) + QStringLiteral(" is needed (scripts/setup installs it)"));
    return path;
}

// The stand-in stores of the measured home, written through the platform layers themselves.
void writeStores(const QString &folder)
{
    const QString scratch = folder + QStringLiteral(".new");
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    const QDateTime midnight(QDate::currentDate(), QTime(0, 0), QTimeZone::systemTimeZone());
    const Date today = Date::fromDateTime(midnight);
    {
        LinuxContactStore contacts(scratch + QStringLiteral("/contacts.sqlite"));
        contacts.setAuthorizationStatus(ContactStore::AuthorizationStatus::authorized);
        for (int i = 0; i < contactCount; ++i) {
            ContactStore::Contact card;
            card.givenName = QLatin1String(givenNames[i % 10]);
            card.familyName = QLatin1String(familyNames[i / 10 % 10]) + QStringLiteral(" %1").arg(i / 100);
            card.phoneNumbers = {{QStringLiteral("mobile"), QStringLiteral("+1555%1").arg(2000000 + i)}};
            card.emailAddresses = {{QStringLiteral("home"), QStringLiteral("person%1@example.com").arg(i)}};
            contacts.saveContact(card);
        }
    }
    {
        LinuxEventStore events(scratch + QStringLiteral("/events.sqlite"));
        events.setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::fullAccess);
        events.setAuthorizationStatus(EventStore::EntityType::reminder, EventStore::AuthorizationStatus::fullAccess);
        // All within the days the Calendar connector reads, 30 before today to 120 after.
        const double spacing = 148 * day / eventCount;
        for (int i = 0; i < eventCount; ++i) {
            EventStore::Event event;
            event.title = QStringLiteral("Meeting %1").arg(i);
            event.start = today.adding(-29 * day + spacing * i);
            event.end = event.start.adding(1800);
            event.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
            for (int guest = 0; guest < guests; ++guest) {
                const int person = (i * 7 + guest * 4099) % contactCount;
                event.attendees.append({QStringLiteral("mailto:person%1@example.com").arg(person), QString()});
            }
            events.saveEvent(event);
        }
        for (int i = 0; i < reminderCount; ++i) {
            EventStore::Reminder reminder;
            const int person = i % contactCount;
            reminder.title = QStringLiteral("Call %1 %2 %3 about the %4 %5")
                                 .arg(QLatin1String(givenNames[person % 10]), QLatin1String(familyNames[person / 10 % 10]))
                                 .arg(person / 100)
                                 .arg(QLatin1String(trees[i % 20]), QLatin1String(trees[i / 20 % 20]));
            reminder.due = EventStore::DateComponents::of(today.adding(day * (i % 365) + 9 * 3600), QTimeZone::systemTimeZone(), false);
            events.saveReminder(reminder);
        }
    }
    QDir(folder).removeRecursively();
    if (!QDir().rename(scratch, folder))
        Bench::fail(QStringLiteral("the stores could not be moved to ") + folder);
}

// What /proc says of a process's memory now, in kB.
struct Memory {
    qint64 rss = 0, hwm = 0, anon = 0, file = 0;
};

std::optional<Memory> memoryOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    Memory memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto value = [&](const char *name) { return line.mid(qsizetype(std::strlen(name))).trimmed().split(' ').first().toLongLong(); };
        if (line.startsWith("VmRSS:"))
            memory.rss = value("VmRSS:");
        else if (line.startsWith("VmHWM:"))
            memory.hwm = value("VmHWM:");
        else if (line.startsWith("RssAnon:"))
            memory.anon = value("RssAnon:");
        else if (line.startsWith("RssFile:"))
            memory.file = value("RssFile:");
    }
    return memory;
}

// The CPU time the process has used so far, in clock ticks.
qint64 cpuOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's name, which may hold blanks, start after its ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

std::string megabytes(qint64 kB)
{
    return Bench::number(double(kB) / 1024, 1);
}

// One program's run through the stages, with its memory read all along.
class Run {
public:
    Run(const QString &program, const QString &stores, const Bench::Display &display, const QProcessEnvironment &screen)
        : screen(screen), program(QFileInfo(program).canonicalFilePath())
    {
        environment = display.environment(home.path());
        const QString platform = home.path() + QStringLiteral("/data/quillory-platform");
        QDir().mkpath(platform);
        QFile::setPermissions(platform, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QString &name : {QStringLiteral("events.sqlite"), QStringLiteral("contacts.sqlite")}) {
            if (!QFile::copy(stores + QLatin1Char('/') + name, platform + QLatin1Char('/') + name))
                Bench::fail(QStringLiteral("the stores could not be copied"));
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        runner.setProcessEnvironment(environment);
        runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        runner.start(tool("dbus-run-session"),
                     {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("eval \"$(printf bench | gnome-keyring-daemon --unlock --daemonize --components=secrets)\" "
                                     "&& export GNOME_KEYRING_CONTROL "
                                     "&& gdbus wait --session --timeout 30 org.freedesktop.secrets && exec \"$@\""),
                      QStringLiteral("keyring"), this->program});
        if (!runner.waitForStarted(10000))
            Bench::fail(QStringLiteral("dbus-run-session did not start"));
        const QDeadlineTimer deadline(60000);
        while (!(pid = found()) && !deadline.hasExpired())
            QThread::msleep(100);
        if (!pid)
            Bench::fail(QStringLiteral("no quillory process under the private bus"));
    }
    ~Run()
    {
        if (pid)
            ::kill(pid_t(pid), SIGTERM);
        if (!runner.waitForFinished(30000)) {
            runner.kill();
            runner.waitForFinished(10000);
        }
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // Samples the memory every 100 ms for that long, the stage's name kept with the peak.
    void serve(int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        do {
            sample();
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        sample();
    }

    // Serves until the process has used no CPU for `quiet` ms and its index is no longer
    // written; fails after `limit` ms.
    void serveUntilQuiet(int quiet, int limit)
    {
        const QDeadlineTimer deadline(limit);
        qint64 cpu = cpuOf(pid);
        QString index = indexStamp();
        QDeadlineTimer still(quiet);
        while (!still.hasExpired()) {
            if (deadline.hasExpired())
                Bench::fail(QStringLiteral("the run did not come to rest within %1 s at ").arg(limit / 1000) + stage);
            serve(250);
            const qint64 now = cpuOf(pid);
            const QString written = indexStamp();
            // A tick or two of CPU a second is the clock and the window system, not work.
            if (now - cpu > 2 || written != index)
                still.setRemainingTime(quiet);
            cpu = now;
            index = written;
        }
    }

    void begin(const QString &name)
    {
        stage = name;
        sample();
    }

    // The figures now, printed under the stage just done.
    void report()
    {
        sample();
        const std::optional<Memory> memory = memoryOf(pid);
        if (!memory)
            Bench::fail(QStringLiteral("quillory ended during ") + stage);
        std::printf("  %-34s VmRSS %7s MB  VmHWM %7s MB  (anonymous %s MB, files %s MB)\n", stage.toUtf8().constData(),
                    megabytes(memory->rss).c_str(), megabytes(memory->hwm).c_str(), megabytes(memory->anon).c_str(),
                    megabytes(memory->file).c_str());
        std::fflush(stdout);
    }

    QString xdotool(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(screen);
        process.start(xdotoolPath, arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished(5000);
            Bench::fail(QStringLiteral("xdotool ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" did not end"));
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The main window, once it shows; activated and under the pointer.
    void findWindow()
    {
        const QDeadlineTimer deadline(120000);
        while (window.isEmpty()) {
            if (deadline.hasExpired())
                Bench::fail(QStringLiteral("the main window did not show"));
            window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                              QStringLiteral("--name"), QStringLiteral("^Quillory$")})
                         .section(QLatin1Char('\n'), 0, 0);
            serve(200);
        }
        xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1400"), QStringLiteral("900")});
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")});
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }

    void key(const QString &keys)
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    }
    void type(const QString &text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"), text});
    }
    void clickAt(int x, int y)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    QString stage = QStringLiteral("start");
    QString peakStage;
    qint64 peak = 0;
    qint64 pid = 0;
    // The X server's display and its tools' environment.
    QProcessEnvironment screen;

private:
    void sample()
    {
        if (const std::optional<Memory> memory = memoryOf(pid); memory && memory->hwm > peak) {
            peak = memory->hwm;
            peakStage = stage;
        }
    }

    qint64 found() const
    {
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 candidate = entry.toLongLong(&number);
            if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(candidate)).canonicalFilePath() == program &&
                descends(candidate))
                return candidate;
        }
        return 0;
    }
    // Whether the process is one of the runner's.
    bool descends(qint64 candidate) const
    {
        for (int depth = 0; depth < 8 && candidate > 1; ++depth) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray text = stat.readAll();
            candidate = text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            if (candidate == runner.processId())
                return true;
        }
        return false;
    }
    QString indexStamp() const
    {
        QString stamp;
        for (const QFileInfo &file : QDir(home.path() + QStringLiteral("/data/Quillory")).entryInfoList(QDir::Files))
            stamp += file.fileName() + QString::number(file.size()) + QString::number(file.lastModified().toMSecsSinceEpoch());
        return stamp;
    }

    QString program;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess runner;
    QString window;
    QString xdotoolPath = tool("xdotool");
};

// The middles of the switches on the screen, top to bottom and left to right, in the colour of
// one state: the off track is a grey pill beside a white knob, the on track green.
QList<QPoint> switches(const QImage &screen, bool on)
{
    const auto track = [&](int x, int y) {
        const QRgb pixel = screen.pixel(x, y);
        if (on)
            return qAbs(qRed(pixel) - 0x34) < 12 && qAbs(qGreen(pixel) - 0xC7) < 12 && qAbs(qBlue(pixel) - 0x59) < 12;
        return qAbs(qRed(pixel) - 0xC3) < 8 && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
    };
    QList<QRect> found;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x + 14 < screen.width(); ++x) {
            int run = 0;
            while (run < 14 && track(x + run, y))
                ++run;
            if (run < 14)
                continue;
            const QPoint middle(x + 7, y);
            if (std::none_of(found.cbegin(), found.cend(), [&](const QRect &seen) { return seen.adjusted(-24, -24, 24, 24).contains(middle); }))
                found.append(QRect(middle, QSize(1, 1)));
            x += 14;
        }
    }
    QList<QPoint> middles;
    for (const QRect &seen : std::as_const(found))
        middles.append(seen.topLeft() + QPoint(0, 8));
    std::stable_sort(middles.begin(), middles.end(), [](const QPoint &a, const QPoint &b) {
        return qAbs(a.y() - b.y()) > 12 ? a.y() < b.y() : a.x() < b.x();
    });
    return middles;
}

QImage screenOf(const Run &run)
{
    QProcess grab;
    grab.setProcessEnvironment(run.screen);
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    if (!grab.waitForFinished(20000))
        Bench::fail(QStringLiteral("import did not grab the screen"));
    return QImage::fromData(grab.readAllStandardOutput(), "PNG");
}

// The sidebar's rows of the connected apps, Calendar, Reminders and Contacts one under another:
// found by the first red symbol (Calendar's) and the first blue one (Reminders') down the
// symbols' column.
QList<QPoint> appRows(const QImage &screen)
{
    std::optional<int> calendar, reminders;
    for (int y = 60; y < screen.height() && !(calendar && reminders); ++y) {
        for (int x = 12; x < 28; ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (!calendar && qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100)
                calendar = y + 6;
            if (calendar && !reminders && y > *calendar + 8 && qRed(pixel) < 60 && qBlue(pixel) > 200)
                reminders = y + 6;
        }
    }
    if (!calendar || !reminders)
        Bench::fail(QStringLiteral("the sidebar shows no rows of the connected apps"));
    const int x = 60;
    return {{x, *calendar}, {x, *reminders}, {x, 2 * *reminders - *calendar}};
}

// A new account's first page is Connections, whose first shelf holds Calendar, Reminders and
// Contacts: their switches are clicked one after another, as a user flips them on.
void connectSources(Run &run)
{
    const QList<QPoint> off = switches(screenOf(run), false);
    if (off.size() < 3)
        Bench::fail(QStringLiteral("the Connections page shows %1 switches, not the first shelf's three").arg(off.size()));
    for (int i = 0; i < 3; ++i) {
        run.clickAt(off[i].x(), off[i].y());
        run.serve(1000);
    }
    const QDeadlineTimer deadline(60000);
    while (switches(screenOf(run), true).size() < 3) {
        if (deadline.hasExpired())
            Bench::fail(QStringLiteral("Calendar, Reminders and Contacts did not turn on"));
        run.serve(500);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList programs = QCoreApplication::arguments().mid(1);
    if (programs.isEmpty())
        programs.append(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"));
    for (const QString &program : programs) {
        if (!QFileInfo(program).isExecutable())
            Bench::fail(program + QStringLiteral(" is not built"));
    }
    for (const char *name : {"Xvfb", "openbox", "dbus-run-session", "gnome-keyring-daemon", "gdbus"})
        (void)tool(name);

    const QString stores = QStringLiteral(QUILLORY_BENCH_DATA "/real-run");
    if (!QFileInfo::exists(stores + QStringLiteral("/events.sqlite"))) {
        std::printf("writing the stores (%d contacts, %d events, %d open reminders) into %s\n", contactCount, eventCount, reminderCount,
                    stores.toUtf8().constData());
        std::fflush(stdout);
        const double took = Bench::timed([&] { writeStores(stores); });
        std::printf("  written in %s s\n", Bench::number(took / 1000, 1).c_str());
    }

    for (const QString &program : programs) {
        const Bench::Display display;
        QTemporaryDir desk;
        QProcessEnvironment screen = display.environment(desk.path());
        QProcess manager;
        manager.setProcessEnvironment(screen);
        manager.start(tool("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager.waitForStarted(10000))
            Bench::fail(QStringLiteral("openbox did not start"));
        QThread::msleep(1500);

        std::printf("%s\n", program.toUtf8().constData());
        Run run(program, stores, display, screen);
        run.begin(QStringLiteral("start to the first window"));
        run.findWindow();
        run.serveUntilQuiet(2000, 120000);
        run.report();

        run.begin(QStringLiteral("connecting and the import"));
        connectSources(run);
        run.serveUntilQuiet(5000, 900000);
        run.report();

        run.begin(QStringLiteral("typing \"juniper walnut\""));
        run.key(QStringLiteral("ctrl+f"));
        run.serve(500);
        run.type(QStringLiteral("juniper walnut"));
        run.serveUntilQuiet(2000, 120000);
        run.report();

        const QList<std::pair<QString, QString>> pages{
            {QStringLiteral("Home"), QStringLiteral("ctrl+1")},     {QStringLiteral("Today"), QStringLiteral("ctrl+2")},
            {QStringLiteral("Tomorrow"), QStringLiteral("ctrl+3")}, {QStringLiteral("Coming up"), QStringLiteral("ctrl+4")},
            {QStringLiteral("Stream"), QStringLiteral("ctrl+5")},   {QStringLiteral("People"), QStringLiteral("ctrl+6")},
            {QStringLiteral("Saves"), QStringLiteral("ctrl+7")},    {QStringLiteral("Inbox"), QStringLiteral("ctrl+8")},
            {QStringLiteral("Plans"), QStringLiteral("ctrl+9")},    {QStringLiteral("Connections"), QStringLiteral("ctrl+0")},
            {QStringLiteral("Settings"), QStringLiteral("ctrl+comma")}};
        for (const auto &[page, keys] : pages) {
            run.begin(QStringLiteral("page ") + page);
            run.key(keys);
            run.serveUntilQuiet(1500, 120000);
            run.report();
        }

        const QList<QPoint> apps = appRows(screenOf(run));
        const QStringList appNames{QStringLiteral("Calendar"), QStringLiteral("Reminders"), QStringLiteral("Contacts")};
        for (int i = 0; i < 3; ++i) {
            run.begin(QStringLiteral("page ") + appNames[i]);
            run.clickAt(apps[i].x(), apps[i].y());
            run.serveUntilQuiet(1500, 300000);
            run.report();
        }

        run.begin(QStringLiteral("a quiet minute (steady)"));
        run.serve(60000);
        run.report();
        const std::optional<Memory> last = memoryOf(run.pid);
        std::printf("  peak VmHWM %s MB, reached at \"%s\"; steady VmRSS %s MB (target under 200 MB each)\n",
                    megabytes(run.peak).c_str(), run.peakStage.toUtf8().constData(), megabytes(last ? last->rss : 0).c_str());
        std::fflush(stdout);
        manager.kill();
        manager.waitForFinished(5000);
    }
    return 0;
}
