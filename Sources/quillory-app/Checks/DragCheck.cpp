/*
 * Plays a scripted session against the live model and main window: a chat and a web page are
 * dropped on a project, project edits are made directly, and a reminder is dropped on a day, with
 * Undo and Redo exercised after each. The stages share one DragRun and must keep their order,
 * since each starts from the undo steps and project contents the one before it left. Edits are
 * followed by a wait, so results are read after the event loop has run. The last stage clears up
 * and compares the project with the count taken at the start.
 */
#include "Checks/DragCheck.h"

#include "Checks/CheckKeys.h"
#include "Checks/CheckMenus.h"
#include "Checks/CheckRun.h"
#include "Clock.h"
#include "Index/Index.h"
#include "InputIdle.h"
#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/Dragging.h"
#include "Model/DropProvider.h"
#include "Model/MimeDropProvider.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/TimeBlocks.h"
#include "Model/MapsLink.h"
#include "Model/When.h"
#include "UndoManager.h"
#include "Views/Main/MainWindow.h"
#include "Views/Parts/ItemDrag.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// The project and the chat are found by these exact names; if either is missing the run stops
// before its first assertion.
const QString tripName = QStringLiteral("Japan trip");
const QString chatTitle = QStringLiteral("Dana Lee");
const QString pageAddress = QStringLiteral("https://example.com/kyoto-guide");
const QString undoName = QStringLiteral("undo:");
const QString redoName = QStringLiteral("redo:");
// Z on the US ANSI keyboard.
constexpr quint16 zKey = 6;
// How long the app gets to handle what the check just did.
constexpr double handled = 700;

// Whether the widget, or one shown inside it, takes drops of our items: an item view by its
// model's types, any other target by the types it names.
bool registered(const QWidget *view)
{
    // A hidden widget ends the search of its branch, so a page that is not on show can't satisfy
    // the check.
    if (!view->isVisible())
        return false;
    if (view->acceptDrops()) {
        if (view->property(dropTypesProperty).toStringList().contains(DropProvider::itemType))
            return true;
        const auto *items = qobject_cast<const QAbstractItemView *>(view);
        if (items && items->model() && items->model()->mimeTypes().contains(DropProvider::itemType))
            return true;
    }
    // The search also goes on below a widget that accepts drops of other types only, since a
    // target for items may lie deeper.
    const QObjectList &children = view->children();
    return std::any_of(children.cbegin(), children.cend(), [](const QObject *child) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        return widget && registered(widget);
    });
}

// The things of a new drag of the item, as a drop receives them.
QList<std::shared_ptr<DropProvider>> dragOf(const Item &item)
{
    // The drag's mime data is a temporary that dies with this statement, so the providers must not
    // lean on it afterwards. Each drop gets a newly built drag.
    return MimeDropProvider::providers(*dragProvider(item));
}

QString timeOf(const std::optional<Date> &date)
{
    return date ? When::time(*date) : QString();
}

bool holdsItem(const QList<Member> &members, const QString &item)
{
    return std::any_of(members.cbegin(), members.cend(), [&](const Member &member) { return member.item == item; });
}

class DragRun {
public:
    // A row named "dragCheck" must exist in the style table, because named() gives none for an
    // unknown name and the result is dereferenced here.
    explicit DragRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("dragCheck"))) {}

    QCoro::Task<> go();

private:
    QCoro::Task<> drops();
    QCoro::Task<> keys();
    QCoro::Task<> projectEdits();
    QCoro::Task<> block();
    QCoro::Task<> unblock();

    // Undo as Command-Z typed into the window; Redo as the Edit menu's item, after its menu
    // filled itself in. Without a Redo item nothing happens: a Command-Z in its place would undo.
    QCoro::Task<> press(QString selector);
    // Lets the undo manager close the step of an edit made directly: a turn of the event loop.
    QCoro::Task<> postIdle();
    QAction *menuItem(const QString &selector) const;
    QString undoTitle() const { return menuTitle(undoName); }
    QString redoTitle() const { return menuTitle(redoName); }
    QString menuTitle(const QString &selector) const;

    // A project that is absent from the counts reads as 0.
    int tripCount() const { return book.projectCounts().value(trip.id, 0); }
    QStringList memberIDs() const;
    bool tripHoldsChat() const;

    // The model has to stay declared before the book and the blocks: members are initialised in
    // declaration order, and both references are taken from it.
    AppModel &model;
    ProjectBook &book = model.projectBook();
    TimeBlocks &blocks = model.timeBlocks();
    CheckRun run;
    QWidget *window = nullptr;

    Project trip;
    Item chat;
    // The trip's count before the first drop; the later counts, including the one after the
    // clean-up, are measured against it.
    int countBefore = 0;
    // The id under which the dropped page is expected among the project's members, "link:"
    // followed by the address.
    QString pageLink = QStringLiteral("link:") + pageAddress;
    // Set when the keys stage starts and read at the very end, to tell whether a person touched
    // the Mac in between.
    Date keysStart;
    QString newProject;
    Item reminder;
    QStringList reminderProjects;
    Date tomorrow;
    Date dayAfter;
    // The block of the first drop, kept through the later undo and redo so that the redone block
    // can be compared with it.
    std::optional<TimeBlock> made;
};

// The selector is a copy in the coroutine's frame, so it doesn't depend on the caller's string
// while the task is suspended. Anything but the redo selector types Command-Z.
QCoro::Task<> DragRun::press(QString selector)
{
    if (selector == redoName) {
        if (QAction *item = menuItem(redoName)) {
            CheckMenus::update(item);
            item->trigger();
        }
    } else {
        CheckKeys::type(window, zKey, QStringLiteral("z"), KeyMods::command);
    }
    co_await CheckRun::settle(handled);
}

QCoro::Task<> DragRun::postIdle()
{
    // Posting hands the event over to Qt, which deletes it after delivery. Its content is of no
    // interest; it only gives the event loop something to handle.
    QCoreApplication::postEvent(window, new QEvent(QEvent::User));
    co_await CheckRun::settle(handled);
}

// Gives null both when the window has no menu bar and when the bar lacks the item; callers print
// "none" or do nothing.
QAction *DragRun::menuItem(const QString &selector) const
{
    const QMenuBar *bar = CheckMenus::bar(window);
    return bar ? CheckMenus::find(bar, selector) : nullptr;
}

// The title is read after the menu has updated itself, since Undo and Redo change their wording
// with the newest step. A missing bar or item gives "none", which fails a title comparison without
// further tests.
QString DragRun::menuTitle(const QString &selector) const
{
    const QMenuBar *bar = CheckMenus::bar(window);
    const std::optional<QString> title = bar ? CheckMenus::titleAfterUpdate(bar, selector) : std::nullopt;
    return title.value_or(QStringLiteral("none"));
}

// Reads the member links straight from the index, where the dropped web page can be looked for by
// its link id.
QStringList DragRun::memberIDs() const
{
    QStringList ids;
    for (const Member &member : model.index().members(trip.id))
        ids.append(member.item);
    return ids;
}

// Asks the book for the project's items and compares ids, so another chat with the same title
// wouldn't count.
bool DragRun::tripHoldsChat() const
{
    const QList<Item> items = book.projectItems(trip.id);
    return std::any_of(items.cbegin(), items.cend(), [&](const Item &item) { return item.id == chat.id; });
}

// Leaves two undo steps for keys(): the web page on top and the chat beneath it. The repeated drop
// between them must add none, or the first two undos would no longer take out the page and then
// the chat.
QCoro::Task<> DragRun::drops()
{
    run.check(QStringLiteral("Dana Lee starts outside the project"), !tripHoldsChat(),
              QString::number(countBefore) + QStringLiteral(" items"));

    const std::unique_ptr<ItemMimeData> drag = dragProvider(chat);
    QStringList types;
    // This list is only printed. The item type goes first when the drag offers it, whatever
    // formats() returns.
    if (drag->hasFormat(DropProvider::itemType))
        types.append(DropProvider::itemType);
    types.append(drag->formats());
    const QList<std::shared_ptr<DropProvider>> carried = MimeDropProvider::providers(*drag);
    run.check(QStringLiteral("The drag carries a Quillory item"),
              !carried.isEmpty() && carried.first()->conformsTo(DropProvider::itemType), types.join(QStringLiteral(", ")));
    std::optional<QString> text;
    // With no provider the text stays unset, so the assertion fails with "nothing" instead of
    // reading the first entry of an empty list.
    if (!carried.isEmpty())
        text = co_await loadDroppedText(carried.first());
    run.check(QStringLiteral("Other apps get the title as text"), text == chatTitle, text.value_or(QStringLiteral("nothing")));

    // The return value only says that the drop was accepted; whether the item arrived is asked
    // after the wait.
    run.check(QStringLiteral("The project takes the drop"), book.takeDrop(dragOf(chat), trip.id), QStringLiteral("takeDrop returned"));
    co_await CheckRun::settle(handled);
    // Doubles as the baseline for the repeated drop: from 7 items the first drop must give 8, and
    // the second must leave 8.
    const int countAfter = tripCount();
    run.check(QStringLiteral("The item is in the project"), tripHoldsChat(), QStringLiteral("Dana Lee in Japan trip"));
    run.check(QStringLiteral("The sidebar count goes up by one"), countAfter == countBefore + 1,
              QString::number(countBefore) + QStringLiteral(" to ") + QString::number(countAfter));

    book.takeDrop(dragOf(chat), trip.id);
    co_await CheckRun::settle(handled);
    run.check(QStringLiteral("A second drop adds nothing"), tripCount() == countAfter, QString::number(tripCount()));

    // A plain address without the item type, as a drag from another app would bring it.
    QMimeData page;
    page.setUrls({QUrl(pageAddress)});
    book.takeDrop(MimeDropProvider::providers(page), trip.id);
    co_await CheckRun::settle(handled);
    run.check(QStringLiteral("A dropped web page lands as a link"), memberIDs().contains(pageLink), pageAddress);

    const UndoManager *undo = model.undo;
    // Level 0 means that no undo group is still open; an open one would take in the next edit too.
    run.check(QStringLiteral("Each drop is its own Undo step"), undo && undo->groupingLevel() == 0 && undo->canUndo(),
              QStringLiteral("step closed"));
    run.check(QStringLiteral("The sidebar takes Quillory rows"), registered(window), QStringLiteral("on the Stream page"));
    // The second search needs the project page in place, so the selection gets a longer wait than
    // an ordinary edit.
    model.navigation().setSelection(Pane::project(trip.id));
    co_await CheckRun::settle(1200);
    run.check(QStringLiteral("The open project takes them too"), registered(window), QStringLiteral("with Japan trip open"));
    co_await run.hold(QStringLiteral("project"));
}

QCoro::Task<> DragRun::keys()
{
    // Taken before the window is raised, so the closing typing guard covers everything from here
    // on.
    keysStart = Clock::current().now();
    window->raise();
    window->activateWindow();
    co_await CheckRun::settle(handled);

    const QAction *undoItem = menuItem(undoName);
    const std::optional<CheckMenus::MenuKey> undoKey = undoItem ? CheckMenus::MenuKey::of(undoItem->shortcut()) : std::nullopt;
    run.check(QStringLiteral("Edit has Undo on Command-Z"), undoKey && undoKey->key == QStringLiteral("z") && undoKey->mods == KeyMods::command,
              (undoItem ? CheckMenus::title(undoItem) : QStringLiteral("none")) + QLatin1Char(' ') + (undoKey ? undoKey->key : QString()));
    const QAction *redoItem = menuItem(redoName);
    const std::optional<CheckMenus::MenuKey> redoKey = redoItem ? CheckMenus::MenuKey::of(redoItem->shortcut()) : std::nullopt;
    // Undo must carry Command alone, while Redo needs at least Command and Shift. Lower-casing
    // lets the key be given as "z" or "Z".
    run.check(QStringLiteral("Edit has Redo on Shift-Command-Z"),
              redoKey && redoKey->key.toLower() == QStringLiteral("z") && redoKey->mods.contains(KeyMods::command | KeyMods::shift),
              redoItem ? CheckMenus::title(redoItem) : QStringLiteral("none"));
    auto *main = qobject_cast<MainWindow *>(window);
    // Compares addresses: an equal but separate undo manager in the window would not do. The cast
    // gives null for another kind of window, and the assertion then fails without touching it.
    run.check(QStringLiteral("The window's undo is the app's"), model.undo && main && model.undo == &main->undoManager(),
              QStringLiteral("undo manager wired"));
    run.check(QStringLiteral("The window is key, so the keys reach it"), QApplication::activeWindow() == window,
              QGuiApplication::applicationState() == Qt::ApplicationActive ? QStringLiteral("active")
                                                                            : QStringLiteral("not active: run it with open"));
    const QString undoing = undoTitle();
    run.check(QStringLiteral("Edit says Undo Add to Project"), undoing == QStringLiteral("Undo Add to Project"), undoTitle());

    co_await press(undoName);
    const QStringList afterOne = memberIDs();
    // The chat must still be there, which shows that one Command-Z undid the page's drop alone.
    run.check(QStringLiteral("Command-Z takes the web page back out"), !afterOne.contains(pageLink) && afterOne.contains(chat.id),
              QString::number(afterOne.size()) + QStringLiteral(" links"));
    co_await press(undoName);
    run.check(QStringLiteral("Command-Z again takes Dana Lee out"), !memberIDs().contains(chat.id) && tripCount() == countBefore,
              QString::number(tripCount()) + QStringLiteral(" items"));
    const QString redoing = redoTitle();
    run.check(QStringLiteral("Edit says Redo Add to Project"), redoing == QStringLiteral("Redo Add to Project"), redoTitle());
    // Redo takes the step undone last, so one press brings back the chat only. The web page stays
    // out from here on, and projectEdits() relies on that when it expects the original count.
    co_await press(redoName);
    run.check(QStringLiteral("Shift-Command-Z puts Dana Lee back"), memberIDs().contains(chat.id),
              QString::number(tripCount()) + QStringLiteral(" items"));
}

// Starts with the chat in the trip and ends with it out. These edits are called directly, so each
// is followed by postIdle() to close its step; otherwise one undo could take back several edits.
QCoro::Task<> DragRun::projectEdits()
{
    book.removeFromProject({chat.id}, trip.id);
    co_await postIdle();
    co_await press(undoName);
    run.check(QStringLiteral("Undo of a remove puts it back"), memberIDs().contains(chat.id), QStringLiteral("Remove from Project undone"));
    co_await press(redoName);
    run.check(QStringLiteral("Redo of the remove takes it out again"), !memberIDs().contains(chat.id) && tripCount() == countBefore,
              QString::number(tripCount()) + QStringLiteral(" items"));

    // Only the id is kept. Later lookups go by it, so a redo that made a new project under the
    // same name would fail.
    newProject = book.createProject(QStringLiteral("Undo check"), {}).id;
    co_await postIdle();
    co_await press(undoName);
    run.check(QStringLiteral("Undo takes a new project away"), !book.project(newProject), QStringLiteral("Undo check gone"));
    co_await press(redoName);
    const std::optional<Project> back = book.project(newProject);
    run.check(QStringLiteral("Redo brings it back as itself"), back && back->name == QStringLiteral("Undo check"), QStringLiteral("same id"));

    // The project is fetched again before each edit, because undo and redo may have changed or
    // removed it since the last lookup.
    if (const std::optional<Project> found = book.project(newProject))
        book.renameProject(*found, QStringLiteral("Undo check two"));
    co_await postIdle();
    co_await press(undoName);
    const std::optional<Project> renamed = book.project(newProject);
    run.check(QStringLiteral("Undo puts the old name back"), renamed && renamed->name == QStringLiteral("Undo check"),
              renamed ? renamed->name : QStringLiteral("gone"));

    // Gives the project an item, so that undoing the delete has something to restore. The add gets
    // its own closed step, and the undo below takes back the delete without it.
    book.addToProject(QStringList{chat.id}, newProject, QStringLiteral("You"));
    co_await postIdle();
    if (const std::optional<Project> found = book.project(newProject))
        book.deleteProject(*found);
    co_await postIdle();
    const QString deleting = undoTitle();
    run.check(QStringLiteral("Edit says Undo Delete Project"), deleting == QStringLiteral("Undo Delete Project"), undoTitle());
    co_await press(undoName);
    const QList<Member> restored = model.index().members(newProject);
    run.check(QStringLiteral("Undo brings a deleted project back with its items"), book.project(newProject) && holdsItem(restored, chat.id),
              QString::number(restored.size()) + QStringLiteral(" items"));

    if (const std::optional<Project> found = book.project(newProject)) {
        // The counter must be lowered again right after this clean-up, with no suspension in
        // between, or later edits would run under it as well.
        ++model.undoQuiet;
        book.deleteProject(*found);
        --model.undoQuiet;
    }
}

QCoro::Task<> DragRun::block()
{
    // Both days are kept in members because unblock() searches the same span for leftover blocks.
    tomorrow = model.days().day(1);
    dayAfter = model.days().day(2);
    const QList<Item> reminders = model.index().all(Source::reminders);
    // Takes the first reminder that is not done and belongs to a project; without a project there
    // would be nothing for the block to join.
    const auto open = std::find_if(reminders.cbegin(), reminders.cend(),
                                   [&](const Item &item) { return !item.done && !model.index().projectIDs(item.id).isEmpty(); });
    if (open == reminders.cend())
        co_await run.stop(QStringLiteral("FAIL no reminder in a project"));
    reminder = *open;
    reminderProjects = model.index().projectIDs(reminder.id);

    // The returned drag is thrown away at once; what counts is the item that Dragging has recorded
    // by then.
    dragProvider(reminder);
    const std::optional<Item> &dragging = Dragging::item();
    run.check(QStringLiteral("A dragged reminder lights a day"), dragging && dragging->source == Source::reminders, reminder.title);
    dragProvider(chat);
    // Passes when nothing is recorded as well as when the recorded item is no reminder.
    run.check(QStringLiteral("A dragged chat doesn't"), !dragging || dragging->source != Source::reminders, chatTitle);

    // Read before the drop, so the new hour can't be compared with itself. All-day events are
    // dropped from the list because they would overlap any hour.
    QList<Item> timed = model.index().events(tomorrow, dayAfter);
    timed.removeIf([](const Item &item) { return item.allDay; });
    // Also asked before the drop, as the expected start: once the reminder fills that hour, the
    // same question would get a later answer.
    const std::optional<Date> free = blocks.freeHour(tomorrow, TimeBlocks::hour);
    run.check(QStringLiteral("Tomorrow has a free hour"), free.has_value(), free ? When::time(*free) : QStringLiteral("none"));

    // The return value is ignored here; the refusal is judged by the message in the model and by
    // the absence of a block.
    blocks.takeBlockDrop(dragOf(chat), tomorrow);
    co_await CheckRun::settle(handled);
    const std::optional<QString> refusal = model.problem();
    run.check(QStringLiteral("A chat dropped on a day is turned away"),
              refusal == QStringLiteral("Only reminders can be given time on the calendar.") && !blocks.lastBlock(),
              refusal.value_or(QStringLiteral("no message")));

    // Clears the refusal before the drop that should succeed.
    model.setProblem(std::nullopt);
    run.check(QStringLiteral("The day takes the drop"), blocks.takeBlockDrop(dragOf(reminder), tomorrow), QStringLiteral("takeBlockDrop returned"));
    co_await CheckRun::settle(handled);

    made = blocks.lastBlock();
    const std::optional<Item> event = made ? model.index().item(made->item) : std::nullopt;
    const std::optional<Date> start = event ? event->start : std::nullopt;
    run.check(QStringLiteral("The reminder is on the calendar"),
              event && event->title == reminder.title && event->source == Source::calendar,
              (event ? event->title : QStringLiteral("nothing")) + QStringLiteral(" at ") + timeOf(start));
    run.check(QStringLiteral("It takes the first free hour"), start == free, timeOf(start) + QStringLiteral(" vs ") + timeOf(free));
    if (start && event->end) {
        const Date end = *event->end;
        const bool overlaps = std::any_of(timed.cbegin(), timed.cend(), [&](const Item &other) {
            // Touching ends don't overlap: against a block from 10:00 to 11:00, an event starting
            // at 11:00 passes and one from 10:30 to 11:30 fails. An event without a start or an
            // end counts as no overlap, because the far future is not before the block's end and
            // the distant past is not after its start.
            return other.start.value_or(Date::distantFuture()) < end && other.end.value_or(Date::distantPast()) > *start;
        });
        run.check(QStringLiteral("It runs an hour and overlaps nothing"), end.since(*start) == TimeBlocks::hour && !overlaps,
                  When::time(*start) + QStringLiteral(" to ") + When::time(end) + QStringLiteral(", ") + QString::number(timed.size()) +
                      QStringLiteral(" other events"));
        // The hour is taken in the model's time zone: 9:00 gives 9 and passes, 8:59 gives 8 and
        // fails.
        run.check(QStringLiteral("It starts at 9 or later"), start->toDateTime(model.time().zone()).time().hour() > 8, When::time(*start));
    }
    QStringList names;
    for (const QString &id : std::as_const(reminderProjects)) {
        if (const std::optional<Project> project = book.project(id))
            names.append(project->name);
    }
    // The event must be in each of the reminder's projects. The test for an empty list is needed
    // because all_of is true for one.
    const bool joined = made && !reminderProjects.isEmpty() && std::all_of(reminderProjects.cbegin(), reminderProjects.cend(), [&](const QString &id) {
                            return holdsItem(model.index().members(id), made->item);
                        });
    run.check(QStringLiteral("It joins the reminder's projects"), joined, names.join(QStringLiteral(", ")));
    run.check(QStringLiteral("The line under the window says so"), made && made->title == reminder.title, QStringLiteral("lastBlock set"));
    const QString blocking = undoTitle();
    run.check(QStringLiteral("Edit says Undo Block Time"), blocking == QStringLiteral("Undo Block Time"), undoTitle());

    // Changes the page while the block is fresh, to see that lastBlock outlives the move.
    model.navigation().setSelection(Pane{Pane::Kind::tomorrow});
    co_await CheckRun::settle(1200);
    // The hold's line goes out at once; the two assertions are made while its wait runs.
    QCoro::Task<> holding = run.hold(QStringLiteral("block"));
    const std::optional<TimeBlock> shown = blocks.lastBlock();
    run.check(QStringLiteral("The line stays up after the page changes"), made && shown == made,
              shown ? QStringLiteral("still up") : QStringLiteral("gone"));
    // Only a calendar event whose snippet yields a Maps link fails here, apart from a missing
    // event.
    run.check(QStringLiteral("An hour from a reminder has no Maps link"),
              event && (event->source != Source::calendar || !MapsLink::url(event->snippet)), event ? event->snippet : QString());
    // The stage must wait here, or unblock() would start to change the window during the hold.
    co_await holding;
}

QCoro::Task<> DragRun::unblock()
{
    // Relies on the block still being the newest undo step, so no edit that can be undone may come
    // between the drop and this press.
    co_await press(undoName);
    run.check(QStringLiteral("Command-Z takes the hour off the calendar"), made && !model.index().item(made->item) && !blocks.lastBlock(),
              QStringLiteral("event gone"));
    const bool unlinked = made && std::none_of(reminderProjects.cbegin(), reminderProjects.cend(), [&](const QString &id) {
                              return holdsItem(model.index().members(id), made->item);
                          });
    run.check(QStringLiteral("…and out of the projects"), unlinked, QStringLiteral("links gone"));
    const QString redoing = redoTitle();
    run.check(QStringLiteral("Edit says Redo Block Time"), redoing == QStringLiteral("Redo Block Time"), redoTitle());

    co_await press(redoName);
    const std::optional<TimeBlock> again = blocks.lastBlock();
    const std::optional<Item> againEvent = again ? model.index().item(again->item) : std::nullopt;
    // Compares start and title, not ids, and looks the event up through the redone block, so the
    // redo may give it a new id.
    run.check(QStringLiteral("Shift-Command-Z puts it back at the same time"),
              again && made && again->start == made->start && againEvent && againEvent->title == reminder.title,
              again ? When::time(again->start) : QStringLiteral("nothing"));
    // Takes the redone hour off again; left in place, it would fail the search for leftover blocks
    // below.
    co_await press(undoName);

    ++model.undoQuiet;
    // When the earlier steps worked, both are already out of the trip. The call matters after a
    // failed undo or redo, which may have left one behind.
    book.removeFromProject({chat.id, pageLink}, trip.id);
    --model.undoQuiet;
    co_await CheckRun::settle(handled);
    const QList<Item> left = model.index().events(tomorrow, dayAfter);
    // Blocks are recognised by their id, so the day's own events don't count as leftovers.
    const bool noBlocks = std::none_of(left.cbegin(), left.cend(), [](const Item &item) { return item.id.contains(QStringLiteral("demo-block")); });
    run.check(QStringLiteral("The demo is put back"), tripCount() == countBefore && !book.project(newProject) && noBlocks,
              QString::number(tripCount()) + QStringLiteral(" items, no blocks left"));

    const double idle = InputIdle::seconds();
    const double keyTime = Clock::current().now().since(keysStart);
    // The last input must be older than the start of the keys: 40 s idle against a 35 s run
    // passes, 20 s means someone typed or clicked meanwhile.
    run.check(QStringLiteral("Nobody typed or clicked on the Mac during the keys"), idle > keyTime,
              QStringLiteral("last key or click ") + QString::number(idle, 'f', 0) + QStringLiteral(" s ago, the keys ran ") +
                  QString::number(keyTime, 'f', 0) + QStringLiteral(" s"));
}

QCoro::Task<> DragRun::go()
{
    // Only what the user does from here on counts against the typing guard.
    InputIdle::follow();
    co_await run.begin();
    // The window is asked for after begin(), which deals with the windows before the first step,
    // and every stage uses this pointer.
    window = run.window();

    const QList<Project> projects = book.projects();
    const auto tripFound = std::find_if(projects.cbegin(), projects.cend(), [](const Project &project) { return project.name == tripName; });
    // The stop ends the run, so the lines below can count on a match.
    if (tripFound == projects.cend())
        co_await run.stop(QStringLiteral("FAIL no Japan trip project"));
    // Copied into a member, because the list and its iterator are gone when go() ends and the
    // stages work from the copy.
    trip = *tripFound;
    const QList<Item> chats = model.index().all(Source::messages);
    const auto chatFound = std::find_if(chats.cbegin(), chats.cend(), [](const Item &item) { return item.title == chatTitle; });
    if (chatFound == chats.cend())
        co_await run.stop(QStringLiteral("FAIL no Dana Lee chat"));
    chat = *chatFound;
    // Needs the trip's id, so it comes after the lookup, and it must come before the first drop.
    countBefore = tripCount();

    co_await drops();
    co_await keys();
    co_await projectEdits();
    co_await block();
    co_await unblock();
    co_await run.end();
}

} // namespace

// The model is held by reference through every suspension, so it must live until the run ends.
MainTask DragCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    DragRun dragRun(model);
    co_await dragRun.go();
}
