#include "Checks/FreeformCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/CheckStyle.h"
#include "Clock.h"
#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformConnector.h"
#include "Connectors/FreeformPack.h"
#include "Connectors/ReadError.h"
#include "Connectors/TempFolder.h"
#include "FileWrite.h"
#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/UserText.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include <sys/stat.h>

namespace {

const QString favorite = QStringLiteral("Favorite");
const QString gardenPlan = QStringLiteral("Garden plan");
const QString board = QStringLiteral("board");
const QString dot = QStringLiteral(" \u00b7 ");

// An error as the checks print it: a connector's as its case and message, any other as the
// platform says it.
QString description(const std::exception &error)
{
    if (const auto *read = dynamic_cast<const ReadError *>(&error))
        return read->description();
    return userText(error);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A shelf's case name; its raw value is the group's title.
QString caseName(Shelf shelf)
{
    switch (shelf) {
    case Shelf::plan: return QStringLiteral("plan");
    case Shelf::write: return QStringLiteral("write");
    case Shelf::saves: return QStringLiteral("saves");
    case Shelf::talk: return QStringLiteral("talk");
    case Shelf::more: return QStringLiteral("more");
    }
    return QString();
}

// The scroll areas under the window's page area, depth first, the area itself first.
void gather(QWidget *widget, QList<QAbstractScrollArea *> &areas)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        areas.append(area);
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            gather(childWidget, areas);
    }
}

// Scrolls the shown scroll area that can move furthest to that fraction of its way down.
QCoro::Task<> scroll(QPointer<QWidget> window, double fraction)
{
    co_await CheckRun::settle(400);
    if (!window)
        co_return;
    auto *frame = qobject_cast<QMainWindow *>(window.data());
    QWidget *content = frame && frame->centralWidget() ? frame->centralWidget() : window.data();
    QList<QAbstractScrollArea *> areas;
    gather(content, areas);
    QScrollBar *furthest = nullptr;
    for (QAbstractScrollArea *area : std::as_const(areas)) {
        if (!area->isVisible())
            continue;
        QScrollBar *bar = area->verticalScrollBar();
        if (!furthest || bar->maximum() - bar->minimum() > furthest->maximum() - furthest->minimum())
            furthest = bar;
    }
    if (!furthest || furthest->maximum() <= furthest->minimum())
        co_return;
    // Qt's views count from the top, so the fraction is the way down as it stands.
    furthest->setValue(furthest->minimum() + int(std::lround(fraction * (furthest->maximum() - furthest->minimum()))));
    co_await CheckRun::settle(500);
}

class DemoRun {
public:
    explicit DemoRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("freeformCheck"))) {}

    QCoro::Task<> go();

private:
    // The Freeform boards as Saves lists them; none while Freeform is off.
    QList<Item> boards() const
    {
        if (!model.enabled().contains(Source::freeform))
            return {};
        return model.itemsOfKind(Source::freeform, board);
    }
    QCoro::Task<> show(Pane::Kind kind)
    {
        model.navigation().setSelection(Pane{kind});
        co_await CheckRun::settle(900);
    }
    void helperFile();

    AppModel &model;
    CheckRun run;
};

QCoro::Task<> DemoRun::go()
{
    co_await run.begin();
    const QPointer<QWidget> window = run.window();
    model.navigation().setSearch(QString());

    const QList<Item> start = boards();
    QStringList snippets;
    qsizetype favorites = 0;
    for (const Item &item : start) {
        snippets.append(item.snippet);
        favorites += item.snippet == favorite ? 1 : 0;
    }
    run.check(QStringLiteral("Freeform is on in demo"), model.enabled().contains(Source::freeform),
              QStringLiteral("enabled ") + yesNo(model.enabled().contains(Source::freeform)));
    run.check(QStringLiteral("Three demo boards"), start.size() == 3, QString::number(start.size()) + QStringLiteral(" boards"));
    run.check(QStringLiteral("One is a favorite"), favorites == 1, snippets.join(QStringLiteral(", ")));
    run.check(QStringLiteral("Freeform sits on Saves"), SourceInfo::saves().contains(Source::freeform),
              QStringLiteral("shelf ") + caseName(shelf(Source::freeform)));

    co_await show(Pane::Kind::saves);
    co_await scroll(window, 0.8);
    co_await run.hold(QStringLiteral("saves-80"));
    co_await show(Pane::Kind::connections);
    co_await scroll(window, 0.62);
    co_await run.hold(QStringLiteral("connections-saves"));
    co_await scroll(window, 1.0);
    co_await run.hold(QStringLiteral("connections-end"));

    model.demoWaiting(Source::freeform, true);
    co_await CheckRun::settle(900);
    QStringList waiting;
    for (Source source : model.waitingForDisk())
        waiting.append(QLatin1Char('"') + rawValue(source) + QLatin1Char('"'));
    run.check(QStringLiteral("Waiting on Add Shortcut shows its card"), model.waitingForDisk().contains(Source::freeform),
              QStringLiteral("waiting [") + waiting.join(QStringLiteral(", ")) + QLatin1Char(']'));
    co_await run.hold(QStringLiteral("shortcut-card"));
    if (model.demo())
        model.demoWaiting(Source::freeform, false);
    co_await CheckRun::settle(300);

    QuickPlan plan;
    plan.dest = Dest::board;
    plan.title = gardenPlan;
    QCoro::Task<std::optional<QString>> adding = model.addItem(plan, std::nullopt);
    const std::optional<QString> id = co_await std::move(adding);
    co_await CheckRun::settle(900);
    const QList<Item> after = boards();
    const bool landed = std::any_of(after.cbegin(), after.cend(), [](const Item &item) { return item.title == gardenPlan; });
    run.check(QStringLiteral("A board added from the line lands in Freeform"),
              id && id->startsWith(rawValue(Source::freeform) + QLatin1Char(':')) && landed,
              QStringLiteral("id ") + id.value_or(QStringLiteral("nil")) + QStringLiteral(", ") + QString::number(after.size()) +
                  QStringLiteral(" boards"));

    co_await show(Pane::Kind::saves);
    co_await scroll(window, 0.8);
    co_await run.hold(QStringLiteral("saves-added"));

    helperFile();
    co_await run.end();
}

void DemoRun::helperFile()
{
    const QString name = QStringLiteral("Helper file builds");
    const std::variant<FreeformCheck::HelperFile, QString> built = FreeformCheck::writeHelper();
    if (const auto *error = std::get_if<QString>(&built)) {
        run.check(name, false, *error);
        return;
    }
    const auto &file = std::get<FreeformCheck::HelperFile>(built);
    run.check(name, true, QString::number(file.size) + QStringLiteral(" bytes"));
    run.info(QStringLiteral("    FILE ") + file.path);
}

// "OFFERED" or why not, then ten seconds for Shortcuts before the end; a helper already there
// is never offered again, since that would add a second copy.
class OfferRun {
public:
    OfferRun() : run(*CheckStyle::named(QStringLiteral("offerCheck"))) {}

    QCoro::Task<> go()
    {
        co_await run.begin();
        if (FreeformPack::installed())
            co_await run.refuse(QStringLiteral("REFUSED: the helper is already in Shortcuts; offering again adds a second copy"));
        try {
            QCoro::Task<> offering = FreeformPack::offer();
            co_await std::move(offering);
            run.info(QStringLiteral("OFFERED"));
        } catch (const std::exception &error) {
            // A failed offer is no success: the run ends with 1.
            run.fail(QStringLiteral("FAIL ") + description(error));
        }
        co_await CheckRun::settle(10000);
        co_await run.end();
    }

private:
    CheckRun run;
};

class ProbeRun {
public:
    ProbeRun() : run(*CheckStyle::named(QStringLiteral("freeformProbe"))) {}

    QCoro::Task<> go()
    {
        co_await run.begin();
        run.info(QStringLiteral("helper in Shortcuts: ") + yesNo(FreeformPack::installed()));
        const Date started = Clock::current().now();
        QList<Item> read;
        std::optional<QString> failure;
        try {
            const FreeformConnector connector;
            QCoro::Task<QList<Item>> fetching = connector.fetch();
            read = co_await std::move(fetching);
        } catch (const std::exception &error) {
            failure = description(error);
        }
        if (failure) {
            // What it found is its finding: the probe's row ends it with 0 all the same.
            run.fail(QStringLiteral("FAIL ") + *failure);
            co_await run.end();
        }
        const Date now = Clock::current().now();
        const qint64 milliseconds = qint64(std::trunc(now.since(started) * 1000));
        for (const QString &line : FreeformCheck::readLines(read, FreeformPack::info(), milliseconds, now))
            run.info(line);
        run.info(FreeformCheck::madeLine(FreeformPack::itemCounts().value_or(QHash<QString, qint64>{}), FreeformPack::names()));
        co_await run.end();
    }

private:
    CheckRun run;
};

} // namespace

std::variant<FreeformCheck::HelperFile, QString> FreeformCheck::writeHelper()
{
    QString folder;
    try {
        folder = TempFolder::ensurePath() + QStringLiteral("/Quillory-check");
    } catch (const std::system_error &error) {
        return QString::fromLocal8Bit(error.what());
    }
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat info {};
    if (mkdir(encoded.constData(), 0700) != 0 && !(errno == EEXIST && stat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode))) {
        const int error = errno == EEXIST ? ENOTDIR : errno;
        return folder + QStringLiteral(": ") + QString::fromStdString(std::generic_category().message(error));
    }
    const QString path = folder + QStringLiteral("/unsigned.shortcut");
    const QByteArray bytes = FreeformPack::unsignedData();
    if (const std::optional<QString> error = FileWrite::replace(path, bytes))
        return *error;
    QFile back(path);
    if (!back.open(QIODevice::ReadOnly))
        return path + QStringLiteral(": ") + back.errorString();
    const QByteArray read = back.readAll();
    // A file that reads back other than written is no helper file, whatever its size.
    if (read != bytes)
        return path + QStringLiteral(": read back ") + QString::number(read.size()) + QStringLiteral(" of ") + QString::number(bytes.size()) +
               QStringLiteral(" bytes as written");
    return HelperFile{path, read.size()};
}

QStringList FreeformCheck::readLines(const QList<Item> &boards, const QHash<QString, FreeformPack::Info> &list, qint64 milliseconds, Date now)
{
    static const QRegularExpression boardID(QStringLiteral("[0-9A-Fa-f-]{36}"));
    qsizetype linked = 0;
    qsizetype withID = 0;
    qsizetype matched = 0;
    qsizetype favorites = 0;
    qsizetype named = 0;
    QList<Date> dates;
    for (const Item &item : boards) {
        if (item.url) {
            ++linked;
            withID += item.url->contains(boardID) ? 1 : 0;
        }
        if (item.modified) {
            ++matched;
            dates.append(*item.modified);
        }
        favorites += item.snippet == favorite ? 1 : 0;
        named += item.title != FreeformConnector::untitled ? 1 : 0;
    }
    const auto listFavorites = std::count_if(list.cbegin(), list.cend(), [](const FreeformPack::Info &info) { return info.favorite; });
    QStringList lines{QStringLiteral("boards ") + QString::number(boards.size()) + dot + QStringLiteral("with link ") + QString::number(linked) + dot +
                      QStringLiteral("link carries an id ") + QString::number(withID) + dot + QStringLiteral("matched in Freeform's list ") +
                      QString::number(matched) + QStringLiteral(" of ") + QString::number(list.size()) + dot + QStringLiteral("favorites ") +
                      QString::number(favorites) + QStringLiteral(" (list has ") + QString::number(listFavorites) + QStringLiteral(")") + dot +
                      QStringLiteral("named by Quillory ") + QString::number(named) + dot + QString::number(milliseconds) + QStringLiteral(" ms")};
    if (!dates.isEmpty()) {
        const Date oldest = *std::min_element(dates.cbegin(), dates.cend());
        const Date newest = *std::max_element(dates.cbegin(), dates.cend());
        lines.append(QStringLiteral("dates: oldest ") + QString::number(qint64(std::trunc(now.since(oldest) / 86400))) +
                     QStringLiteral(" days ago, newest ") + QString::number(qint64(std::trunc(now.since(newest) / 3600))) +
                     QStringLiteral(" hours ago"));
    }
    return lines;
}

QString FreeformCheck::madeLine(const QHash<QString, qint64> &counts, const QHash<QString, QString> &names)
{
    qint64 total = 0;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        total += counts.value(it.key(), 0);
    return QStringLiteral("items on boards Quillory made: ") + QString::number(total) + QStringLiteral(" on ") + QString::number(names.size()) +
           QStringLiteral(" boards");
}

MainTask FreeformCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    DemoRun demoRun(model);
    co_await demoRun.go();
}

MainTask FreeformCheck::offer()
{
    OfferRun offerRun;
    co_await offerRun.go();
}

MainTask FreeformCheck::probe()
{
    ProbeRun probeRun;
    co_await probeRun.go();
}
