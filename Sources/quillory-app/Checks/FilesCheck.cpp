/*
 * Walks the demo model through a fixed script of file, tag and place expectations and prints one
 * line for each. The entry task keeps a FilesRun in its frame and awaits go(), which calls the
 * steps one after another. The steps share the floor plan item, looked up once and needed before
 * the tag steps, and the demo state's logs of opened things and tag writes. Later checks compare
 * the tail or the size of those logs, so an action added between two steps can change what they
 * see.
 */
#include "Checks/FilesCheck.h"

#include "Checks/CheckRun.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/ItemQueries.h"
#include "Model/MapsLink.h"
#include "Model/Navigation.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/WriteBacks.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString maps = QStringLiteral("com.apple.Maps");
// The same PDF as two sources report it: the checks expect the iCloud item to stay in a list and
// the Finder item to be dropped.
const QString floorID = QStringLiteral("icloud:demo-floor");
const QString finderFloorID = QStringLiteral("finder:/demo/Kitchen floor plan.pdf");
const QString taxID = QStringLiteral("finder:/demo/Tax receipts 2026.pdf");
const QString dentistPlace = QStringLiteral("Smile Dental, 3rd St");

QStringList ids(const QList<Item> &items)
{
    QStringList ids;
    for (const Item &item : items)
        ids.append(item.id);
    return ids;
}

// Keeps the order of the tags, which the comparison in tagCheck depends on.
QStringList names(const QList<FinderTags::Tag> &tags)
{
    QStringList names;
    for (const FinderTags::Tag &tag : tags)
        names.append(tag.name);
    return names;
}

class FilesRun {
public:
    // The style must be known under this name, because the lookup's result is dereferenced at
    // once.
    explicit FilesRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("filesCheck"))) {}

    QCoro::Task<> go();

private:
    void finderFiles();
    void onceThroughTwoApps();
    void finderTags();
    void recordedActions();
    void mapsLinks();

    // The floor plan's tag names as the model gives them now.
    QStringList floorTags() const { return names(model.actions().tags(*floor)); }
    // Compares whole lists, so `expected` must name the tags in the order the model gives them.
    // Needs `floor` to be set.
    void tagCheck(const QString &name, const QStringList &expected)
    {
        const QStringList now = floorTags();
        run.check(name, now == expected, now.join(QStringLiteral(", ")));
    }

    AppModel &model;
    // Bound through `model`, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    DemoState &demo = model.demoState();
    CheckRun run;
    // Taken before the first step, so that the last check can tell a Maps that was already running
    // from one started during the run.
    int mapsBefore = 0;
    // Empty until go() has looked the item up; the tag and action steps dereference it without
    // asking. It is a copy that is not refreshed, while the tags are asked of the model anew each
    // time.
    std::optional<Item> floor;
};

void FilesRun::finderFiles()
{
    const QList<Item> finder = model.index().all(Source::finder);
    QStringList kinds;
    for (const Item &item : finder)
        kinds.append(item.kind);
    const QSet<QString> kindSet(kinds.cbegin(), kinds.cend());
    // Four items over three kinds: the set ignores repeats, so the check passes when one kind
    // occurs twice and the other two once.
    run.check(QStringLiteral("Finder files"),
              finder.size() == 4 && kindSet == QSet<QString>{QStringLiteral("tagged"), QStringLiteral("recent"), QStringLiteral("folder")},
              QString::number(finder.size()) + QStringLiteral(" items: ") + kinds.join(QStringLiteral(", ")));

    // The limit of 50 lies far above the four expected items, so it does not decide the size of
    // the page.
    const QList<Item> page = model.items().recent({Source::finder}, std::nullopt, 50);
    run.check(QStringLiteral("Finder's page lists all of them"), page.size() == 4, QString::number(page.size()) + QStringLiteral(" on the page"));
}

void FilesRun::onceThroughTwoApps()
{
    const QStringList stream = ids(model.items().stream(std::nullopt));
    const bool icloudIn = stream.contains(floorID);
    const bool finderIn = stream.contains(finderFloorID);
    // The tax receipts are a Finder item without an iCloud twin here; asking for them too shows
    // that the stream drops the copy and not Finder's items as a whole.
    run.check(QStringLiteral("The stream shows the floor plan once"), icloudIn && !finderIn && stream.contains(taxID),
              QStringLiteral("iCloud copy ") + (icloudIn ? QStringLiteral("in") : QStringLiteral("MISSING")) + QStringLiteral(", Finder copy ") +
                  (finderIn ? QStringLiteral("ALSO IN") : QStringLiteral("dropped")));

    QList<Item> matches;
    for (const Item &item : droppingFinderCopies(model.privacy().visible(model.index().searchWithGuests(QStringLiteral("floor plan"), 200)))) {
        // Matched by path instead of id, so either copy counts: had both come through, the list
        // would hold two items and the check would fail.
        if (item.url == QStringLiteral("/demo/Kitchen floor plan.pdf"))
            matches.append(item);
    }
    run.check(QStringLiteral("Search shows it once"), matches.size() == 1 && matches.first().source == Source::icloud,
              ids(matches).join(QStringLiteral(", ")));

    // Without the demo kitchen project this step prints no line.
    if (const std::optional<Project> project = model.projectBook().project(QStringLiteral("project:demo-kitchen"))) {
        const QStringList suggested = ids(model.projectBook().suggestions(*project));
        run.check(QStringLiteral("Project suggestions show it once"), suggested.contains(floorID) && !suggested.contains(finderFloorID),
                  suggested.join(QStringLiteral(", ")));
    }
}

void FilesRun::finderTags()
{
    tagCheck(QStringLiteral("Tags show on the iCloud copy"), {QStringLiteral("Blue"), QStringLiteral("Home")});
    const QList<FinderTags::Tag> tags = model.actions().tags(*floor);
    // The empty test guards first(); a detail of -1 means that there was no tag to take a colour
    // from.
    run.check(QStringLiteral("Blue is Finder's blue"), !tags.isEmpty() && tags.first().color == 4,
              QStringLiteral("color ") + QString::number(tags.isEmpty() ? -1 : tags.first().color));
    const QStringList known = names(model.actions().knownTags());
    const QStringList inUse{QStringLiteral("Blue"), QStringLiteral("Home"), QStringLiteral("Red"),
                            QStringLiteral("Taxes"), QStringLiteral("Purple"), QStringLiteral("Clients")};
    // Looks for the six names among the known tags in any order; further tags in the menu do no
    // harm.
    run.check(QStringLiteral("The Tag menu offers tags in use"),
              std::all_of(inUse.cbegin(), inUse.cend(), [&](const QString &name) { return known.contains(name); }),
              known.join(QStringLiteral(", ")));
}

void FilesRun::recordedActions()
{
    model.actions().reveal(*floor);
    if (const std::optional<Item> tax = model.index().item(taxID))
        model.actions().open(*tax);
    // The log may hold earlier entries, so only its last two count: with 5 entries the slice
    // starts at 3, and with 1 entry max() turns -1 into 0. A reveal is logged with a prefix, an
    // open as the bare id. If the tax item were missing, the tail would differ and the check would
    // fail.
    const QStringList last = demo.demoOpened.mid(std::max<qsizetype>(0, demo.demoOpened.size() - 2));
    run.check(QStringLiteral("Show in Finder and Open are recorded, not opened"),
              last == QStringList{QStringLiteral("reveal:") + floorID, taxID}, last.join(QStringLiteral(", ")));

    const QList<Item> mail = model.index().all(Source::mail);
    // A link that begins with a slash is a file path. The first email is the one examined, and a
    // demo without mail passes.
    run.check(QStringLiteral("Only files get Show in Finder"),
              mail.isEmpty() || !mail.first().url || !mail.first().url->startsWith(QLatin1Char('/')), QStringLiteral("an email has no file"));
}

void FilesRun::mapsLinks()
{
    const QList<Item> events = model.index().all(Source::calendar);
    // The event is found by its snippet, the same field that gives the place for the link.
    const auto dentist = std::find_if(events.cbegin(), events.cend(), [](const Item &event) { return event.snippet == dentistPlace; });
    if (dentist == events.cend()) {
        run.check(QStringLiteral("The dentist event"), false, QStringLiteral("missing"));
    } else {
        const std::optional<QString> link = MapsLink::of(*dentist);
        // The place is percent-encoded as a query value: the comma becomes %2C and each space %20.
        // No link at all is unequal to the text and fails.
        run.check(QStringLiteral("A place gets a Maps link"), link == QStringLiteral("maps://?q=Smile%20Dental%2C%203rd%20St"),
                  link.value_or(QStringLiteral("none")));
        // Recorded under the event's id, not under the link that would be opened.
        model.actions().showInMaps(*dentist);
        const QString last = demo.demoOpened.isEmpty() ? QStringLiteral("nothing") : demo.demoOpened.last();
        run.check(QStringLiteral("Show in Maps is recorded"), last == QStringLiteral("maps:") + dentist->id, last);
    }

    // Counted for the printed detail alone; the assertion below rests on the fixed texts.
    const qsizetype placeless =
        std::count_if(events.cbegin(), events.cend(), [](const Item &event) { return !MapsLink::url(event.snippet); });
    // Meeting names and links, a phone number and nothing at all are no place.
    const QStringList noPlaces{QStringLiteral("Zoom"), QStringLiteral("https://zoom.us/j/81234"), QStringLiteral("Microsoft Teams Meeting"),
                               QStringLiteral("+1 415 555 0134"), QString()};
    run.check(QStringLiteral("No link without a place"),
              std::none_of(noPlaces.cbegin(), noPlaces.cend(), [](const QString &text) { return MapsLink::url(text).has_value(); }),
              QString::number(placeless) + QStringLiteral(" of ") + QString::number(events.size()) + QStringLiteral(" demo events have no place"));

    const QList<Item> notes = model.index().all(Source::notes);
    run.check(QStringLiteral("Notes never get a Maps link"),
              std::none_of(notes.cbegin(), notes.cend(), [](const Item &note) { return MapsLink::of(note).has_value(); }),
              QStringLiteral("calendar only"));
}

// The order matters: the Maps count comes before any step, the floor plan before the steps that
// use it, and the tag changes before the log of writes is counted.
QCoro::Task<> FilesRun::go()
{
    co_await run.begin();
    mapsBefore = Workspace::current().running(maps);

    finderFiles();
    // The search is cleared and the stream chosen before the wait, so that the page has time to
    // settle before its items are compared.
    model.navigation().setSearch(QString());
    model.navigation().setSelection(Pane{Pane::Kind::stream});
    co_await CheckRun::settle(900);

    onceThroughTwoApps();
    floor = model.index().item(floorID);
    // stop() must not come back here, since the next steps dereference the empty item.
    if (!floor)
        co_await run.stop(QStringLiteral("FAIL no demo floor plan"));

    finderTags();
    demo.setDemoOpen(floorID);
    co_await CheckRun::settle(900);
    model.actions().addTag(QStringLiteral("Renovation"), *floor);
    // The same tag in another case: the expected list still has one Renovation, in the spelling of
    // the first add.
    model.actions().addTag(QStringLiteral("renovation"), *floor);
    tagCheck(QStringLiteral("Add a tag, once whatever its case"), {QStringLiteral("Blue"), QStringLiteral("Home"), QStringLiteral("Renovation")});
    // The lower-case name has to take off the tag spelled Home, so removal ignores case as adding
    // does.
    model.actions().removeTag(QStringLiteral("home"), *floor);
    tagCheck(QStringLiteral("Take a tag off"), {QStringLiteral("Blue"), QStringLiteral("Renovation")});
    const bool demoFolder = QFileInfo::exists(QStringLiteral("/demo"));
    // Three calls but two recorded writes: the first add and the removal count, while the repeated
    // add changes nothing and must leave no record. The folder test looks at the real disk.
    run.check(QStringLiteral("The demo writes no file"), demo.demoTagWrites.size() == 2 && !demoFolder,
              QString::number(demo.demoTagWrites.size()) + QStringLiteral(" recorded writes, /demo ") +
                  (demoFolder ? QStringLiteral("EXISTS") : QStringLiteral("absent")));
    // Read again after the add; the list taken in finderTags() is older than Renovation.
    const QList<FinderTags::Tag> known = model.actions().knownTags();
    run.check(QStringLiteral("Tags reach the menu"),
              std::any_of(known.cbegin(), known.cend(), [](const FinderTags::Tag &tag) { return tag.name == QStringLiteral("Renovation"); }),
              QStringLiteral("Renovation offered"));

    recordedActions();
    mapsLinks();

    co_await run.hold(QStringLiteral("files"));
    model.navigation().setSelection(Pane{Pane::Kind::today});
    co_await CheckRun::settle(1200);
    co_await run.hold(QStringLiteral("maps"));
    co_await CheckRun::settle(800);

    // Read at the very end, after the waits, so that a slow start would still be noticed. A Maps
    // that was open beforehand passes whatever the count is now.
    const int mapsNow = Workspace::current().running(maps);
    run.check(QStringLiteral("Maps is never started"), mapsBefore > 0 || mapsNow == 0,
              mapsBefore > 0 ? QStringLiteral("was already open") : mapsNow == 0 ? QStringLiteral("not started") : QStringLiteral("STARTED"));
    co_await run.end();
}

} // namespace

MainTask FilesCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    FilesRun filesRun(model);
    co_await filesRun.go();
}
