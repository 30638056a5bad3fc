// Writes in a loop so that the kill tests can stop it with SIGKILL at any moment. After each
// write call returns, a line naming it is appended to <folder>/returned: what the kill test then
// expects to find.
//   quillory-crash-writer index|agentlog|defaults|cloud <folder> <run>
// `run` makes this run's values differ from every earlier run's.
#include "CloudSync/CloudLedger.h"
#include "Defaults.h"
#include "Fixtures/ItemFactory.h"
#include "Index/AgentLogWriter.h"
#include "Index/Index.h"
#include "Plans/Plan.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int journal = -1;

void returned(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // One write of a short line to an O_APPEND file: whole or not at all as far as a kill goes.
    if (::write(journal, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        std::perror("returned");
        std::exit(1);
    }
}

QByteArray indexKey()
{
    QByteArray key(32, 0);
    for (int i = 0; i < 32; ++i)
        key[i] = char(7 + i);
    return key;
}

QList<Item> generation(Source source, qint64 number)
{
    QList<Item> items;
    items.reserve(20000);
    const QString mark = QStringLiteral("g") + QString::number(number);
    for (int i = 0; i < 20000; ++i)
        items.append(ItemFactory::item(source, QStringLiteral("n") + QString::number(i),
                                       mark + QStringLiteral(" title ") + QString::number(i), mark));
    return items;
}

[[noreturn]] void writeIndex(const QString &folder, qint64 run)
{
    Index index(folder + QStringLiteral("/index.db"), indexKey());
    for (qint64 step = 0;; ++step) {
        const qint64 number = run * 100000 + step;
        index.replace(Source::notes, generation(Source::notes, number));
        returned(QStringLiteral("replace notes ") + QString::number(number));
        index.replace(Source::reminders, generation(Source::reminders, number));
        returned(QStringLiteral("replace reminders ") + QString::number(number));
        const QString marked = QStringLiteral("notes:n") + QString::number(number % 40);
        const bool on = (number / 40) % 2 == 0;
        // A mark is noted before its call too, so the test knows which one may be in flight.
        const QString change = marked + (on ? QStringLiteral(" 1") : QStringLiteral(" 0"));
        returned(QStringLiteral("marking ") + change);
        index.setPrivate(marked, on);
        returned(QStringLiteral("private ") + change);
        const QString plan = QStringLiteral("plan:") + QString::number(number);
        index.savePlan(Plan::make(plan, QStringLiteral("Gather"), QStringLiteral("Agent"), Date{800000000.0 + double(number)}, {}));
        returned(QStringLiteral("plan ") + plan);
        const QString action = QStringLiteral("log:") + QString::number(number);
        index.logAgent(AgentAction{action, Date{800000000.0}, QStringLiteral("Agent"), QStringLiteral("add_note"),
                                   QStringLiteral("Added a note"), QStringLiteral("note:") + QString::number(number)});
        returned(QStringLiteral("log ") + action);
    }
}

// Agent calls as the desk logs them, one every 2 ms: reads, held in memory, and every tenth a
// write with its undo token, committed before the call returns. Each returned call is noted with
// the monotonic milliseconds at which it returned, which the kill test compares with the kill.
[[noreturn]] void writeAgentLog(const QString &folder, qint64 run)
{
    Index index(folder + QStringLiteral("/index.db"), indexKey());
    AgentLogWriter writer(index);
    qint64 step = 0;
    Clock::current().every(0.002, &writer, [&] {
        const qint64 number = run * 1000000 + step++;
        const bool undoable = number % 10 == 0;
        const QString id = QStringLiteral("call:") + QString::number(number);
        writer.write(AgentAction{id, Clock::current().now(), QStringLiteral("Agent"),
                                 undoable ? QStringLiteral("add_note") : QStringLiteral("search"), QStringLiteral("A call"),
                                 undoable ? QStringLiteral("note:") + QString::number(number) : QString(), false});
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
        returned((undoable ? QStringLiteral("write ") : QStringLiteral("read ")) + id + QLatin1Char(' ') + QString::number(now.count()));
    });
    QCoreApplication::exec();
    std::exit(1);
}

// The counter, and a list long enough that a torn write would show, every entry the counter.
QVariantList payload(qint64 number)
{
    QVariantList list;
    for (int i = 0; i < 400; ++i)
        list.append(QString::number(number));
    return list;
}

[[noreturn]] void writeDefaults(const QString &folder, qint64 run)
{
    Defaults defaults(folder + QStringLiteral("/com.pemvar.quillory.plist"));
    for (qint64 step = 0;; ++step) {
        const qint64 number = run * 100000 + step;
        if (!defaults.set(QStringLiteral("state"), QVariantMap{{QStringLiteral("n"), number}, {QStringLiteral("payload"), payload(number)}}))
            std::exit(1);
        returned(QString::number(number));
    }
}

[[noreturn]] void writeCloud(const QString &folder, qint64 run)
{
    for (qint64 step = 0;; ++step) {
        const qint64 number = run * 100000 + step;
        CloudLedger ledger;
        for (int i = 0; i < 400; ++i)
            ledger.sent.insert(QString::number(i).rightJustified(64, QLatin1Char('0')),
                               {QString::number(number), QStringLiteral("notes:n") + QString::number(i), QStringLiteral("notes")});
        if (!ledger.save(folder + QStringLiteral("/ledger.json")))
            std::exit(1);
        returned(QString::number(number));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s index|agentlog|defaults|cloud FOLDER RUN\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const qint64 run = QByteArray(argv[3]).toLongLong();
    journal = ::open(QFile::encodeName(folder + QStringLiteral("/returned")).constData(),
                     O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (journal < 0) {
        std::perror("returned");
        return 1;
    }
    if (mode == QLatin1String("index"))
        writeIndex(folder, run);
    if (mode == QLatin1String("agentlog"))
        writeAgentLog(folder, run);
    if (mode == QLatin1String("defaults"))
        writeDefaults(folder, run);
    if (mode == QLatin1String("cloud"))
        writeCloud(folder, run);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
