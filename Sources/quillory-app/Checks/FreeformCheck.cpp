/*
 * Runs five checks around Freeform: a demo tour, an offer of the helper to Shortcuts, a timed read
 * of the boards, and two live runs that add a board or share a link through the app model. Each is
 * a class whose go() is awaited by a small task that keeps the object in its frame. A run opens
 * its CheckRun with begin(), prints its lines and finishes through end(), stop() or refuse(). The
 * live runs note what Freeform's store holds before the add and compare it afterwards, so that
 * snapshot has to come first.
 */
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
#include "Model/ItemQueries.h"
#include "Model/Navigation.h"
#include "Model/SourceStatus.h"
#include "Model/UserText.h"
#include "Workspace.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include <sys/stat.h>

namespace {

// Compared with an item's whole snippet; a snippet that merely contains the word does not count as
// a favorite.
const QString favorite = QStringLiteral("Favorite");
const QString gardenPlan = QStringLiteral("Garden plan");
const QString board = QStringLiteral("board");
const QString dot = QStringLiteral(" \u00b7 ");

// An error as the checks print it: a connector's as its case and message, any other as the
// platform says it.
QString description(const std::exception &error)
{
    // The cast works on a pointer, so any other kind of error gives null and falls through instead
    // of throwing.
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
    // With no default, a compiler that warns about unhandled cases points here when Shelf grows.
    // The empty text below serves a value outside the listed ones.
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
    // The children of a widget also include layouts and other plain objects, which the cast skips.
    // A child that is a window of its own, such as a dialog, is left out with everything below it.
    // Scroll areas are searched too, so nested ones are found.
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            gather(childWidget, areas);
    }
}

// Scrolls the shown scroll area that can move furthest to that fraction of its way down.
QCoro::Task<> scroll(QPointer<QWidget> window, double fraction)
{
    // The window can be destroyed during this wait; the guarded pointer then reads null, which is
    // why it is tested afterwards and not before.
    co_await CheckRun::settle(400);
    if (!window)
        co_return;
    auto *frame = qobject_cast<QMainWindow *>(window.data());
    // The central widget keeps toolbars and docks out of the search. A window that is no main
    // window, or has no central widget, is searched whole.
    QWidget *content = frame && frame->centralWidget() ? frame->centralWidget() : window.data();
    QList<QAbstractScrollArea *> areas;
    gather(content, areas);
    QScrollBar *furthest = nullptr;
    for (QAbstractScrollArea *area : std::as_const(areas)) {
        // Areas on pages that are not shown still have scroll bars and could win by their length.
        if (!area->isVisible())
            continue;
        QScrollBar *bar = area->verticalScrollBar();
        // The comparison is strict, so of two equal ranges the one gathered first, nearer the root
        // on the same branch, is kept.
        if (!furthest || bar->maximum() - bar->minimum() > furthest->maximum() - furthest->minimum())
            furthest = bar;
    }
    // Covers both no visible area and a page that fits without scrolling; the position is then
    // left alone.
    if (!furthest || furthest->maximum() <= furthest->minimum())
        co_return;
    // Qt's views count from the top, so the fraction is the way down as it stands.
    furthest->setValue(furthest->minimum() + int(std::lround(fraction * (furthest->maximum() - furthest->minimum()))));
    co_await CheckRun::settle(500);
}

// Tours Saves and Connections with the demo boards, adds one board through the app model and
// builds the helper file last. Its steps build on each other: the three boards are counted before
// the add.
class DemoRun {
public:
    explicit DemoRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("freeformCheck"))) {}

    QCoro::Task<> go();

private:
    // The Freeform boards as Saves lists them; none while Freeform is off.
    QList<Item> boards() const
    {
        if (!model.sources().enabled().contains(Source::freeform))
            return {};
        return model.items().itemsOfKind(Source::freeform, board);
    }
    // The wait gives the new page time to be laid out; scroll() reads ranges that are meaningful
    // only after that.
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
    // Held as a guarded pointer because many waits lie between its uses.
    const QPointer<QWidget> window = run.window();
    model.navigation().setSearch(QString());

    // Taken before the add below, so the counts of three boards and one favorite describe the demo
    // as it starts.
    const QList<Item> start = boards();
    QStringList snippets;
    qsizetype favorites = 0;
    for (const Item &item : start) {
        snippets.append(item.snippet);
        favorites += item.snippet == favorite ? 1 : 0;
    }
    run.check(QStringLiteral("Freeform is on in demo"), model.sources().enabled().contains(Source::freeform),
              QStringLiteral("enabled ") + yesNo(model.sources().enabled().contains(Source::freeform)));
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
    // The pane is still Connections: it is shown once and held at two positions.
    co_await scroll(window, 1.0);
    co_await run.hold(QStringLiteral("connections-end"));

    // Puts Freeform into the waiting state for the card alone. It is taken back further down,
    // before a board is added and Saves is shown again.
    model.demoWaiting(Source::freeform, true);
    co_await CheckRun::settle(900);
    QStringList waiting;
    for (Source source : model.sources().waitingForDisk())
        waiting.append(QLatin1Char('"') + rawValue(source) + QLatin1Char('"'));
    run.check(QStringLiteral("Waiting on Add Shortcut shows its card"), model.sources().waitingForDisk().contains(Source::freeform),
              QStringLiteral("waiting [") + waiting.join(QStringLiteral(", ")) + QLatin1Char(']'));
    co_await run.hold(QStringLiteral("shortcut-card"));
    if (model.demo())
        model.demoWaiting(Source::freeform, false);
    co_await CheckRun::settle(300);

    // Built by hand instead of parsed from a line, so this step tests the add and not the reading
    // of text.
    QuickPlan plan;
    plan.dest = Dest::board;
    plan.title = gardenPlan;
    QCoro::Task<std::optional<QString>> adding = model.addItem(plan, std::nullopt);
    const std::optional<QString> id = co_await std::move(adding);
    co_await CheckRun::settle(900);
    const QList<Item> after = boards();
    const bool landed = std::any_of(after.cbegin(), after.cend(), [](const Item &item) { return item.title == gardenPlan; });
    // Both halves are needed: the id's prefix shows that the add answered with a Freeform item,
    // the title that the item reached the list. The number of boards is printed but not judged.
    run.check(QStringLiteral("A board added from the line lands in Freeform"),
              id && id->startsWith(rawValue(Source::freeform) + QLatin1Char(':')) && landed,
              QStringLiteral("id ") + id.value_or(QStringLiteral("nil")) + QStringLiteral(", ") + QString::number(after.size()) +
                  QStringLiteral(" boards"));

    co_await show(Pane::Kind::saves);
    // The same fraction as for the first picture of Saves, now with the added board in the list.
    co_await scroll(window, 0.8);
    co_await run.hold(QStringLiteral("saves-added"));

    helperFile();
    co_await run.end();
}

// Turns the result of writeHelper() into one check and, on success, a line with the path of the
// file.
void DemoRun::helperFile()
{
    const QString name = QStringLiteral("Helper file builds");
    const std::variant<FreeformCheck::HelperFile, QString> built = FreeformCheck::writeHelper();
    // The variant holds a text when writing failed; get_if gives null when it holds the file
    // instead.
    if (const auto *error = std::get_if<QString>(&built)) {
        run.check(name, false, *error);
        return;
    }
    const auto &file = std::get<FreeformCheck::HelperFile>(built);
    // The size is that of the bytes read back from the disk, not of those handed to the writer.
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
        // refuse() has to end the run here, because the offer follows directly.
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
        // Waited after a failed offer as well, since the handler above does not leave the
        // function.
        co_await CheckRun::settle(10000);
        co_await run.end();
    }

private:
    CheckRun run;
};

// Reads Freeform through a connector of its own, without the app model, and prints counts and
// timings instead of assertions about particular boards.
class ProbeRun {
public:
    ProbeRun() : run(*CheckStyle::named(QStringLiteral("freeformProbe"))) {}

    QCoro::Task<> go()
    {
        co_await run.begin();
        run.info(QStringLiteral("helper in Shortcuts: ") + yesNo(FreeformPack::installed()));
        // The time covers making the connector and fetching; the lists read for the report come
        // after the second reading of the clock.
        const Date started = Clock::current().now();
        QList<Item> read;
        std::optional<QString> failure;
        try {
            const FreeformConnector connector;
            QCoro::Task<QList<Item>> fetching = connector.fetch();
            read = co_await std::move(fetching);
        } catch (const std::exception &error) {
            // Carried out of the handler as text because C++ allows no co_await inside a catch
            // block, and ending the run needs one.
            failure = description(error);
        }
        if (failure) {
            // What it found is its finding: the probe's row ends it with 0 all the same.
            run.fail(QStringLiteral("FAIL ") + *failure);
            // end() must not return here, or the lines below would report an empty read as if it
            // had succeeded.
            co_await run.end();
        }
        const Date now = Clock::current().now();
        // The difference is in seconds and the fraction of a millisecond is cut off: 1.2345 s
        // prints as 1234.
        const qint64 milliseconds = qint64(std::trunc(now.since(started) * 1000));
        for (const QString &line : FreeformCheck::readLines(read, FreeformPack::info(), milliseconds, now))
            run.info(line);
        // When no counts can be had, an empty table stands in and the total reads 0, while the
        // number of boards still comes from the names.
        run.info(FreeformCheck::madeLine(FreeformPack::itemCounts().value_or(QHash<QString, qint64>{}), FreeformPack::names()));
        co_await run.end();
    }

private:
    CheckRun run;
};

// The text after "freeform:" in an id the add returned; empty for any other answer.
QString boardKey(const std::optional<QString> &id)
{
    // "freeform:ABC" gives "ABC". A "link:" id, no id and a bare "freeform:" all give an empty
    // key, so callers need a single test.
    const QString prefix = rawValue(Source::freeform) + QLatin1Char(':');
    return id && id->startsWith(prefix) ? id->mid(prefix.size()) : QString();
}

// What the app model said when an add gave nothing back.
QString problemDetail(const AppModel &model)
{
    return QStringLiteral("problem: ") + model.problem().value_or(QStringLiteral("none"));
}

// A real board of that title, made through the helper, in the store and on Saves.
class LiveRun {
public:
    // In the initialiser the inner `title` is the parameter and the outer one the member, so the
    // text is moved and not copied from itself.
    LiveRun(AppModel &model, QString title) : model(model), title(std::move(title)), run(*CheckStyle::named(QStringLiteral("freeformLive"))) {}

    QCoro::Task<> go()
    {
        co_await run.begin();
        const QString plainText = QStringLiteral("A new Freeform board: Test");
        // Planned without a chosen destination and never added: it reports where such a line would
        // go and asserts nothing.
        const std::optional<QuickPlan> plain = model.plan(plainText, std::nullopt);
        run.info(QStringLiteral("plain line \"") + plainText + QStringLiteral("\" goes to ") +
                 (plain ? DestInfo::name(plain->dest) : QStringLiteral("nothing")));

        const bool on = model.sources().enabled().contains(Source::freeform);
        run.check(QStringLiteral("Freeform is on in Quillory"), on, yesNo(on));
        run.check(QStringLiteral("Helper is in Shortcuts"), FreeformPack::installed(), QString());

        const std::optional<QuickPlan> plan = model.plan(title, Dest::board);
        if (!plan)
            co_await run.stop(QStringLiteral("FAIL no plan"));
        // The title must come through unchanged and without a link, since a plan with a link goes
        // to the share sheet, which LinkRun covers.
        run.check(QStringLiteral("Freeform chip makes a board"), plan->dest == Dest::board && plan->title == title && !plan->url,
                  QStringLiteral("dest ") + DestInfo::name(plan->dest));

        // The keys are kept in a named list because both iterators of the set must come from the
        // same one; two calls of keys() would give iterators into two different lists.
        const QList<QString> beforeKeys = FreeformPack::info().keys();
        const QSet<QString> before(beforeKeys.cbegin(), beforeKeys.cend());
        const Date started = Clock::current().now();
        QCoro::Task<std::optional<QString>> adding = model.addItem(*plan, std::nullopt);
        const std::optional<QString> id = co_await std::move(adding);
        // Measures the whole add, up to the moment it hands back an id or nothing.
        const qint64 milliseconds = qint64(std::trunc(Clock::current().now().since(started) * 1000));
        const QString key = boardKey(id);
        // The detail tells three outcomes apart: an id with a key, an id of another form, and no
        // id, for which the app model's problem is printed.
        run.check(QStringLiteral("Add returned the new board"), !key.isEmpty(),
                  id ? (key.isEmpty() ? QStringLiteral("no id") : QStringLiteral("id")) + dot + QString::number(milliseconds) + QStringLiteral(" ms")
                     : problemDetail(model));

        co_await CheckRun::settle(1000);
        const QHash<QString, FreeformPack::Info> after = FreeformPack::info();
        // The new boards are found by key and not by comparing sizes. With 5 boards before, one
        // removed and one added, the size is still 5 but this set holds 1.
        QSet<QString> made;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (!before.contains(it.key()))
                made.insert(it.key());
        }
        run.check(QStringLiteral("Freeform's store has exactly one new board"), made.size() == 1,
                  QStringLiteral("before ") + QString::number(before.size()) + QStringLiteral(", after ") + QString::number(after.size()));
        // An empty key could never be the board that was made, so it is ruled out before the
        // lookup.
        const bool ours = !key.isEmpty() && made.contains(key);
        run.check(QStringLiteral("It is the board Quillory made"), ours, yesNo(made.contains(key)));

        // When the front application is unknown it reads as "?", which counts as Freeform not
        // being in front.
        const QString front = Workspace::current().frontmost().value_or(QStringLiteral("?"));
        const bool behind = front != FreeformPack::bundleID;
        run.check(QStringLiteral("Freeform stayed in the background"), behind, QStringLiteral("front is not Freeform: ") + yesNo(behind));

        // The add has scheduled a read of Freeform; Saves shows what it brought in.
        co_await CheckRun::settle(5000);
        QList<Item> matches;
        if (model.sources().enabled().contains(Source::freeform)) {
            for (const Item &item : model.items().itemsOfKind(Source::freeform, board)) {
                if (item.title == title)
                    matches.append(item);
            }
        }
        // Exactly one match is wanted, so a board left from an earlier run under the same title
        // makes the check fail; each live run needs a fresh title.
        run.check(QStringLiteral("Saves lists it by name"), matches.size() == 1, QString::number(matches.size()) + QStringLiteral(" found"));
        // The empty test comes first because first() needs an element.
        const bool opens = !matches.isEmpty() && matches.first().url == FreeformPack::link(key);
        run.check(QStringLiteral("Its link opens that board"), opens, yesNo(opens));
        // Nothing here removes the board again, so the closing line names its key when there is
        // one.
        co_await run.end(key.isEmpty() ? QString() : QStringLiteral("made ") + key);
    }

private:
    AppModel &model;
    const QString title;
    CheckRun run;
};

// The boards whose last activity moved since `before`; a board new since then counts once it
// has a date.
QSet<QString> changedBoards(const QHash<QString, FreeformPack::Info> &before, const QHash<QString, FreeformPack::Info> &now)
{
    // Boards that have gone since are not reported, because the loop goes over the present ones.
    QSet<QString> changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = before.constFind(it.key());
        // Two optional dates also differ when just one of them is set, so a known board that gains
        // its first date counts as changed. A new board without a date does not count yet and is
        // caught by a later round once it has one.
        if (was == before.cend() ? it->modified.has_value() : was->modified != it->modified)
            changed.insert(it.key());
    }
    return changed;
}

// A link handed to Freeform's share sheet, then the store watched until a board took it.
class LinkRun {
public:
    LinkRun(AppModel &model, QString address)
        : model(model), address(std::move(address)), run(*CheckStyle::named(QStringLiteral("freeformLiveLink")))
    {
    }

    QCoro::Task<> go()
    {
        co_await run.begin();
        const std::optional<QuickPlan> plan = model.plan(address, Dest::board);
        if (!plan)
            co_await run.stop(QStringLiteral("FAIL no plan"));
        // The plan's link is compared in its fully encoded form, so the address has to be given
        // that way: one with a raw space would come back with %20 and fail.
        run.check(QStringLiteral("Freeform chip with a link shares it"),
                  plan->dest == Dest::board && plan->url && plan->url->toString(QUrl::FullyEncoded) == address,
                  QStringLiteral("dest ") + DestInfo::name(plan->dest) + QStringLiteral(", link ") + yesNo(plan->url.has_value()));

        // A total that cannot be read becomes -1, so a failed read later on cannot look like
        // growth. Both snapshots are taken before the sheet opens, as the post may land at any
        // time after.
        const qint64 itemsBefore = FreeformPack::itemTotal().value_or(-1);
        const QHash<QString, FreeformPack::Info> boardsBefore = FreeformPack::info();
        QCoro::Task<std::optional<QString>> adding = model.addItem(*plan, std::nullopt);
        const std::optional<QString> id = co_await std::move(adding);
        // A shared link answers with a "link:" id and not a board's, since the board is chosen in
        // the sheet only later.
        run.check(QStringLiteral("Freeform's share sheet opened"), id && id->startsWith(QStringLiteral("link:")),
                  id ? QStringLiteral("yes") : problemDetail(model));

        // The post is made in the sheet by hand; the store tells when it landed.
        run.info(QStringLiteral("waiting for the post"));
        const Date started = Clock::current().now();
        qint64 itemsAfter = itemsBefore;
        QSet<QString> changed;
        // Looks about once a second for up to 120 seconds. It stops early only when the item total
        // has grown and some board's date has moved; either one alone keeps it waiting, as the two
        // need not show up in the same round.
        while (Clock::current().now().since(started) < 120) {
            co_await CheckRun::settle(1000);
            itemsAfter = FreeformPack::itemTotal().value_or(-1);
            changed = changedBoards(boardsBefore, FreeformPack::info());
            if (itemsAfter > itemsBefore && !changed.isEmpty())
                break;
        }
        const qint64 seconds = qint64(std::trunc(Clock::current().now().since(started)));
        // Judges the last totals read, so after a timeout it fails with both numbers and the
        // seconds waited in its detail.
        run.check(QStringLiteral("A board took the link"), itemsAfter > itemsBefore,
                  QStringLiteral("items before ") + QString::number(itemsBefore) + QStringLiteral(", after ") + QString::number(itemsAfter) + dot +
                      QString::number(seconds) + QStringLiteral(" s"));
        run.check(QStringLiteral("Exactly one board changed"), changed.size() == 1, QString::number(changed.size()) + QStringLiteral(" changed"));
        // Holds for an empty set as well; the check before it is the one that demands a changed
        // board.
        const bool ours = std::all_of(changed.cbegin(), changed.cend(), [](const QString &id) { return FreeformPack::names().contains(id); });
        run.check(QStringLiteral("The board is one Quillory made"), ours, yesNo(ours));
        co_await run.end();
    }

private:
    AppModel &model;
    const QString address;
    CheckRun run;
};

} // namespace

// Writes the unsigned helper into a folder of its own under the temporary folder and reads it
// back. Gives the path and size, or a text that says which step failed.
std::variant<FreeformCheck::HelperFile, QString> FreeformCheck::writeHelper()
{
    QString folder;
    try {
        // Making the temporary folder can throw; the error is turned into text here so that
        // callers have one kind of failure to handle.
        folder = TempFolder::ensurePath() + QStringLiteral("/Quillory-check");
    } catch (const std::system_error &error) {
        return QString::fromLocal8Bit(error.what());
    }
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat info {};
    // The folder is made for its owner alone. One left by an earlier run is accepted as long as
    // the name leads to a directory.
    if (mkdir(encoded.constData(), 0700) != 0 && !(errno == EEXIST && stat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode))) {
        // A plain file of that name leaves EEXIST behind, which would read as if existing were the
        // problem, so it is reported as not being a directory. Other codes are passed on as they
        // are.
        const int error = errno == EEXIST ? ENOTDIR : errno;
        return folder + QStringLiteral(": ") + QString::fromStdString(std::generic_category().message(error));
    }
    const QString path = folder + QStringLiteral("/unsigned.shortcut");
    const QByteArray bytes = FreeformPack::unsignedData();
    // A value here is the error text; an empty optional means the file was replaced.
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

// Sums up a read in one line of counts and, when there are dates, a second line with their range.
// The moment is passed in, so the ages do not depend on when this is called.
QStringList FreeformCheck::readLines(const QList<Item> &boards, const QHash<QString, FreeformPack::Info> &list, qint64 milliseconds, Date now)
{
    // A UUID in text form has 32 hexadecimal digits and 4 dashes, 36 characters. The pattern is
    // not anchored, so it finds the id anywhere in a link; being static, it is made once.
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
            // Counted inside the test for a link, so this number cannot exceed that of the boards
            // with one.
            withID += item.url->contains(boardID) ? 1 : 0;
        }
        // A date on an item is taken as the sign that its board was matched in Freeform's own
        // list.
        if (item.modified) {
            ++matched;
            dates.append(*item.modified);
        }
        favorites += item.snippet == favorite ? 1 : 0;
        named += item.title != FreeformConnector::untitled ? 1 : 0;
    }
    // Iterating a QHash this way yields its values, so the lambda receives the board's info and
    // not its key.
    const auto listFavorites = std::count_if(list.cbegin(), list.cend(), [](const FreeformPack::Info &info) { return info.favorite; });
    QStringList lines{QStringLiteral("boards ") + QString::number(boards.size()) + dot + QStringLiteral("with link ") + QString::number(linked) + dot +
                      QStringLiteral("link carries an id ") + QString::number(withID) + dot + QStringLiteral("matched in Freeform's list ") +
                      QString::number(matched) + QStringLiteral(" of ") + QString::number(list.size()) + dot + QStringLiteral("favorites ") +
                      QString::number(favorites) + QStringLiteral(" (list has ") + QString::number(listFavorites) + QStringLiteral(")") + dot +
                      QStringLiteral("named by Quillory ") + QString::number(named) + dot + QString::number(milliseconds) + QStringLiteral(" ms")};
    // Without dates the line is left out; the smallest and largest of an empty list could not be
    // dereferenced.
    if (!dates.isEmpty()) {
        const Date oldest = *std::min_element(dates.cbegin(), dates.cend());
        const Date newest = *std::max_element(dates.cbegin(), dates.cend());
        // Both ages are cut to whole units: a board touched 200000 seconds ago prints as 2 days
        // when oldest and as 55 hours when newest.
        lines.append(QStringLiteral("dates: oldest ") + QString::number(qint64(std::trunc(now.since(oldest) / 86400))) +
                     QStringLiteral(" days ago, newest ") + QString::number(qint64(std::trunc(now.since(newest) / 3600))) +
                     QStringLiteral(" hours ago"));
    }
    return lines;
}

// Goes by the names, not the counts. With counts A 3, B 5, C 2 and names for A, C and D, it gives
// 5 items on 3 boards: B is left out and D adds 0.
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

// The title is taken by value because a coroutine keeps its parameters in its frame; a reference
// could outlive the caller's string at the first wait.
MainTask FreeformCheck::live(AppModel &model, QString title)
{
    LiveRun liveRun(model, std::move(title));
    co_await liveRun.go();
}

// The address is by value for the same reason, and is then moved into the run, which uses it until
// the end.
MainTask FreeformCheck::liveLink(AppModel &model, QString address)
{
    LinkRun linkRun(model, std::move(address));
    co_await linkRun.go();
}
