/*
 * Walks one scripted scenario over the demo data, with go() setting the order. It groups the
 * Stream's items, opens and collapses the Pages stack, draws attachments, passes the chat through
 * the wire format and shows a photo in the preview panel. Steps hand state on through members: the
 * grouped items and the Pages stack serve the open and collapse step, the chat and its paths on
 * disk serve the phone and panel steps. The window is driven by setting model values and then
 * waiting a fixed time before anything is read back.
 */
#include "Checks/StackCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/WindowFinder.h"
#include "CloudSync/WireItem.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/Navigation.h"
#include "Model/Stacks.h"
#include "Model/StreamRun.h"
#include "Thumbs/Thumbs.h"
#include "TypeRegistry.h"
#include "Views/QuickLook/QuickLookPanel.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

// go() opens this id in the window and attachments() looks it up in the index, so both parts speak
// of the same chat.
const QString chatID = QStringLiteral("messages:demo-lena");

// The optional members start out empty, and openAndCollapse() and phonePictures() dereference them
// without a test, so go() has to test them first.
class StackRun {
public:
    // The style is looked up by name and dereferenced at once, so one of that name has to exist.
    explicit StackRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("stackCheck"))) {}

    QCoro::Task<> go();

private:
    QCoro::Task<> hold(const QString &label) { return run.hold(label); }
    void stacksOnTheStream();
    QCoro::Task<> openAndCollapse();
    void attachments();
    void phonePictures();
    QCoro::Task<> previewPanel();

    // The first attached file of the item, when it has any.
    std::optional<Attached> firstFile(const QString &id) const
    {
        const std::optional<Item> item = model.index().item(id);
        // An unknown id and an item without files both come out as none; first() must not be
        // called on an empty list.
        if (!item || item->files.isEmpty())
            return std::nullopt;
        return item->files.first();
    }

    AppModel &model;
    // Initialised from the member above, so it has to stay declared after it: members are set up
    // in the order of their declaration.
    DemoState &demo = model.demoState();
    CheckRun run;
    QList<Item> items;
    std::optional<ItemStack> pages;
    std::optional<Item> chat;
    QStringList onDisk;
};

void StackRun::stacksOnTheStream()
{
    items = model.items().stream(std::nullopt);
    // The empty set stands where openAndCollapse() passes the open stacks, so every stack is
    // folded here whatever the model has open. The last argument is the same in both calls, which
    // keeps the two groupings comparable.
    const QList<StreamEntry> entries = Stacks::group(items, model.time().zone(), {}, 3);
    QList<ItemStack> stacks;
    for (const StreamEntry &entry : entries) {
        if (entry.isStack())
            stacks.append(entry.asStack().stack);
    }

    for (const ItemStack &stack : stacks) {
        // Only the first Pages stack is kept; its id is what the later steps open, scroll to and
        // collapse.
        if (stack.source == Source::pages) {
            pages = stack;
            break;
        }
    }
    run.check(QStringLiteral("Yesterday's Pages run is one card"),
              pages && pages->count() == 6 && pages->label() == QStringLiteral("6 Pages documents"),
              pages ? pages->label() + QStringLiteral(", newest ") + pages->newest().title : QStringLiteral("no Pages stack"));

    // A stack answers with its own id, not its members', so an item is found here only while it is
    // an entry by itself.
    const auto shown = [&](const QString &id) {
        return std::any_of(entries.cbegin(), entries.cend(), [&](const StreamEntry &entry) { return entry.id() == id; });
    };
    run.check(QStringLiteral("The other Pages files stay as cards"),
              shown(QStringLiteral("pages:demo-proposal")) && shown(QStringLiteral("pages:demo-program")),
              QStringLiteral("proposal and program shown on their own"));

    QStringList labels;
    bool neverStacked = true;
    qsizetype stacked = 0;
    for (const ItemStack &stack : stacks) {
        labels.append(stack.label());
        // One forbidden source turns this false for good, while the loop goes on so that the
        // printed line still names every stack.
        neverStacked = neverStacked && !Stacks::never().contains(stack.source);
        stacked += stack.count();
    }
    run.check(QStringLiteral("Conversations and mail never stack"), neverStacked,
              QStringLiteral("stacks: ") + labels.join(QStringLiteral("; ")));

    // Each stack takes its members out of the count and adds one card. With 40 items and stacks of
    // 6 and 4, that is 40 - 10 + 2 = 32 cards. The sum also holds with no stacks, so the Pages
    // assertion above is what shows that something folded.
    run.check(QStringLiteral("Fewer cards in All"), entries.size() == items.size() - stacked + stacks.size(),
              QString::number(items.size()) + QStringLiteral(" items as ") + QString::number(entries.size()) + QStringLiteral(" cards"));
}

QCoro::Task<> StackRun::openAndCollapse()
{
    // The id is added to a copy of the current set, so stacks that are already open stay open.
    QSet<QString> open = model.openStacks();
    open.insert(pages->id);
    model.setOpenStacks(open);
    co_await CheckRun::settle(1200);

    // Groups the same items again, now with the model's open stacks, and splits the result into
    // runs of cards and opened stacks. This works on the data alone and does not look at the
    // window's widgets.
    const QList<StreamRun> runs = StreamRun::make(Stacks::group(items, model.time().zone(), model.openStacks(), 3), true);
    QString opened;
    // Points into the runs list above, which therefore has to outlive it.
    const ItemStack *first = nullptr;
    bool foldedCardLeft = false;
    for (const StreamRun &streamRun : runs) {
        if (streamRun.isOpened()) {
            opened += streamRun.asOpened().label();
            if (!first)
                first = &streamRun.asOpened();
            continue;
        }
        // An opened stack must not also remain among the cards under its folded id.
        for (const StreamEntry &entry : streamRun.asCards().entries)
            foldedCardLeft = foldedCardLeft || entry.id() == pages->id;
    }
    run.check(QStringLiteral("The card opens in place"), first && first->id == pages->id && first->count() == 6 && !foldedCardLeft,
              QString::number(runs.size()) + QStringLiteral(" runs, open: ") + opened);

    // The Stream scrolls to the opened stack anew.
    demo.setDemoScroll(std::nullopt);
    // go() has already set this same id, so it is cleared and given a moment before being set
    // again; the second call is then a change of value.
    co_await CheckRun::settle(100);
    demo.setDemoScroll(pages->id);
    co_await CheckRun::settle(900);
    co_await hold(QStringLiteral("open"));

    // Read afresh, because the set may have changed during the waits above.
    open = model.openStacks();
    open.remove(pages->id);
    model.setOpenStacks(open);
    co_await CheckRun::settle(900);
    // Asks for no open stack at all, so a different one left open from before the run fails this
    // too.
    run.check(QStringLiteral("Collapse closes it"), model.openStacks().isEmpty(),
              QString::number(model.openStacks().size()) + QStringLiteral(" open"));
}

void StackRun::attachments()
{
    chat = model.index().item(chatID);
    const QList<Attached> files = chat ? chat->files : QList<Attached>();
    bool images = true;
    for (const Attached &file : files) {
        images = images && TypeRegistry::conforms(file.type, QStringLiteral("public.image"));
        // A file counts as on disk only when it has a path and something exists there; the others
        // still count in the total below.
        if (file.path && QFileInfo::exists(*file.path))
            onDisk.append(*file.path);
    }
    run.check(QStringLiteral("A chat's photos are its own files"), files.size() == 5 && onDisk.size() == 5 && images,
              QString::number(files.size()) + QStringLiteral(" files, ") + QString::number(onDisk.size()) + QStringLiteral(" on disk"));

    // One after the other, as the preview service is asked.
    qsizetype drawn = 0;
    for (const QString &path : onDisk) {
        if (Thumbs::picture(path, 76, 2))
            ++drawn;
    }
    // An empty list would pass as 0 of 0; the five files asked for above are what rule that out.
    run.check(QStringLiteral("Quick Look draws each"), drawn == onDisk.size(),
              QString::number(drawn) + QStringLiteral(" of ") + QString::number(onDisk.size()));

    const std::optional<Attached> lease = firstFile(QStringLiteral("mail:demo-lease"));
    // The tests run from left to right, so neither the file nor its path is dereferenced when it
    // is missing.
    const bool leaseDrawn = lease && lease->path && Thumbs::picture(*lease->path, 76, 2).has_value();
    run.check(QStringLiteral("An email's PDF is drawn from its pages"), leaseDrawn, lease ? lease->name : QStringLiteral("no file"));

    const std::optional<Attached> news = firstFile(QStringLiteral("mail:demo-news"));
    // The item must still list the attachment by name while carrying no path.
    run.check(QStringLiteral("A file Mail hasn't downloaded is a name only"),
              news && news->name == QStringLiteral("Studio map.pdf") && !news->path, news ? news->name : QStringLiteral("none"));
}

void StackRun::phonePictures()
{
    // Needs the chat to be there, which go() tests before calling. The copy in the result is the
    // one that carries the pictures; the member stays as it was read.
    const QHash<Source, QList<Item>> filled = Thumbs::fill({{Source::messages, {*chat}}});
    const QList<Item> chats = filled.value(Source::messages);
    const QByteArray record = chats.isEmpty() ? QByteArray() : WireItem::encode(chats.first());
    // Encoded and decoded again, so the counts below describe what survives in the record and not
    // what was put in.
    const std::optional<Item> decoded = WireItem::decode(record);

    const QList<Attached> files = decoded ? decoded->files : QList<Attached>();
    qsizetype pictures = 0;
    qsizetype pictureBytes = 0;
    bool pathless = true;
    for (const Attached &file : files) {
        if (file.thumb) {
            ++pictures;
            pictureBytes += file.thumb->size();
        }
        pathless = pathless && !file.path;
    }
    // Four files are expected although the chat itself has five, and none may carry a path from
    // this machine. The sizes are divided as whole numbers and so rounded down: 2047 bytes print
    // as 1 KB.
    run.check(QStringLiteral("The iPhone gets four small pictures"), decoded && files.size() == 4 && pictures == 4 && pathless,
              QString::number(files.size()) + QStringLiteral(" files, ") + QString::number(pictures) + QStringLiteral(" pictures, ") +
                  QString::number(pictureBytes / 1024) + QStringLiteral(" KB in all, record ") + QString::number(record.size() / 1024) +
                  QStringLiteral(" KB"));
    run.check(QStringLiteral("Well under a record's limit"), record.size() < 200000, QString::number(record.size()) + QStringLiteral(" bytes"));
}

QCoro::Task<> StackRun::previewPanel()
{
    // The panel is asked for by file URL; with nothing on disk the value is none and no photo is
    // requested.
    demo.setDemoLook(onDisk.isEmpty() ? std::nullopt : std::optional<QString>(QUrl::fromLocalFile(onDisk.first()).toString()));
    co_await CheckRun::settle(1800);

    // Asked before shared() is touched, and remembered for the check after the close.
    const bool existed = QuickLookPanel::exists();
    if (!existed) {
        run.check(QStringLiteral("Quick Look opens the photo"), false, QStringLiteral("no panel"));
    } else {
        QuickLookPanel &panel = QuickLookPanel::shared();
        const QUrl current = panel.currentUrl();
        const QString on = current.isEmpty() ? QStringLiteral("nothing") : QFileInfo(current.path()).fileName();
        run.check(QStringLiteral("Quick Look opens the photo"), panel.isVisible() && !current.isEmpty(),
                  QStringLiteral("panel ") + (panel.isVisible() ? QStringLiteral("open") : QStringLiteral("closed")) + QStringLiteral(", on ") + on);
        if (panel.isVisible()) {
            // A panel without a number skips the hold, with no effect on the assertions.
            if (const std::optional<int> number = WindowFinder::number(&panel))
                co_await run.hold(QStringLiteral("look"), *number);
        }
    }

    demo.setDemoLook(std::nullopt);
    co_await CheckRun::settle(900);
    // With no panel from before, shared() is not called and the panel counts as closed.
    const bool stillOpen = existed && QuickLookPanel::shared().isVisible();
    run.check(QStringLiteral("And closes"), !stillOpen, stillOpen ? QStringLiteral("panel still open") : QStringLiteral("panel closed"));
}

QCoro::Task<> StackRun::go()
{
    co_await run.begin();
    model.navigation().setSearch(QString());
    model.navigation().setSelection(Pane{Pane::Kind::stream});
    co_await CheckRun::settle(900);

    stacksOnTheStream();
    // stop() must not come back here, since the lines below dereference the stack.
    if (!pages)
        co_await run.stop(QStringLiteral("FAIL no stack to open"));
    demo.setDemoOpen(chatID);
    demo.setDemoScroll(pages->id);
    co_await CheckRun::settle(1200);
    co_await hold(QStringLiteral("closed"));

    co_await openAndCollapse();

    // The demo's attachment files are written once the window is up.
    co_await model.demoFiles();
    attachments();
    // Without the chat the phone step is left out; the file count in attachments() has already
    // failed by then.
    if (chat)
        phonePictures();
    co_await previewPanel();

    demo.setDemoOpen(QStringLiteral("mail:demo-lease"));
    co_await CheckRun::settle(1200);
    co_await hold(QStringLiteral("mail"));
    co_await run.end();
}

} // namespace

MainTask StackCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    StackRun stackRun(model);
    co_await stackRun.go();
}
