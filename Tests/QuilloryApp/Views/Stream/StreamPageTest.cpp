// The Stream page's view-model and its cards' texts, on a small index in UTC.
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Parts/Color.h"
#include "Views/Rows/DueCard.h"
#include "Views/Rows/StackCard.h"
#include "Views/Rows/StreamCard.h"
#include "Views/Stream/StreamPage.h"

#include <QPalette>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::utc;

// The page made from the model's parts, as the page table makes it.
StreamPage streamPage(const AppModel &model)
{
    // openStacks is a callback, not a copied set, so a page made once still answers with the
    // model's current open stacks at a later shown(). The lambda holds the model by reference, so
    // the page must not be used after that model is gone.
    return StreamPage({.items = model.items(),
                       .sources = model.sources(),
                       .time = model.time(),
                       .privacy = model.privacy(),
                       .openStacks = [&model] { return model.openStacks(); }});
}

Item written(Source source, const QString &key, const QString &title, Date modified, const QString &folder = {})
{
    Item item = ItemFactory::item(source, key, title);
    item.container = folder;
    item.modified = modified;
    return item;
}

// The runs as text: a run's id and its cells, "due" for the due card, "stack:" ids as they are.
QStringList runs(const StreamPage::Shown &shown)
{
    // An opened stack is a run of its own and is written as its bare id, without cells. A run of
    // cards is written with its cells in brackets, as in "run:0[due,notes:n]".
    QStringList out;
    for (const StreamRun &run : shown.runs) {
        if (run.isOpened()) {
            out.append(run.id());
            continue;
        }
        QStringList cells;
        // The due card is not among a run's entries: the page only says through lead that it has
        // one. The text puts it in front of the cards of run 0, so a later run such as run:1 never
        // shows it.
        if (run.asCards().number == 0 && shown.lead)
            cells.append(QStringLiteral("due"));
        for (const StreamEntry &entry : run.asCards().entries)
            cells.append(entry.id());
        out.append(run.id() + QStringLiteral("[") + cells.join(QLatin1Char(',')) + QStringLiteral("]"));
    }
    return out;
}

// The selected chip stands in brackets, so one list of strings checks the order, the labels and
// the choice together, as in "[All]", "Notes", "Pages".
QStringList labels(const QList<StreamPage::Chip> &chips)
{
    QStringList out;
    for (const StreamPage::Chip &chip : chips)
        out.append(chip.selected ? QStringLiteral("[") + chip.label + QStringLiteral("]") : chip.label);
    return out;
}

// Wednesday 12 March 2025, noon, in UTC, en_US.
class StreamTest : public PageFixture::Test {
protected:
    // The day words and times expected below rest on this fixed noon: 11 March reads Yesterday, 12
    // March shows a time and 13 March reads Tomorrow.
    StreamTest() : Test(PageFixture::utcNoon, PageFixture::Start::seeded) {}
};

} // namespace

TEST_F(StreamTest, ThePreviewDropsBlankLinesAndAFirstLineRepeatingTheTitle)
{
    // What is left of the body is joined with " · ". Just one leading line equal to the title
    // goes, so "T, T, word" keeps its second T. The comparison minds case, and a memo shows its
    // snippet even though it has a body.
    const struct {
        const char *name;
        QString title;
        QString body;
        QString snippet;
        QString kind;
        QString preview;
    } cases[] = {
        {"title twice, a word in spaces, blank lines", "T", "T\nT\n  word \n\n", "", "", "T · word"},
        {"an empty body previews the snippet", "T", "", "from the snippet", "", "from the snippet"},
        {"a voice memo previews its snippet", "Memo", "transcript", "0:42", "memo", "0:42"},
        {"a first line differing in case stays", "Title", "title\nmore", "", "", "title · more"},
        {"tabs and no-break spaces are trimmed", "T", "\t a\u00a0\n\u2003b", "", "", "a · b"},
        {"only the title leaves nothing", "T", "T\n \n", "", "", ""},
    };
    for (const auto &test : cases) {
        Item item = ItemFactory::item(Source::notes, QStringLiteral("n"), test.title, test.body);
        item.snippet = test.snippet;
        item.kind = test.kind;
        EXPECT_EQ(StreamCard::preview(item), test.preview) << test.name;
    }
}

TEST_F(StreamTest, ACardShowsTheTimeTodayTheDayWordOtherwiseAndMakesRoomForFiles)
{
    Item item = ItemFactory::item(Source::notes, QStringLiteral("n"));
    // An empty title is replaced by a word, so a card is never without a heading.
    EXPECT_EQ(StreamCard::title(item), QStringLiteral("Untitled"));
    EXPECT_EQ(StreamCard::time(item, clock.now()), QString()) << "no date, no time word";
    item.modified = utc(3, 12, 9, 5);
    EXPECT_EQ(StreamCard::time(item, clock.now()), QStringLiteral("9:05 AM"));
    // This is 12 hours and 1 minute before the clock's noon. The calendar day decides between a
    // time and a day word, not whether 24 hours have passed.
    item.modified = utc(3, 11, 23, 59);
    EXPECT_EQ(StreamCard::time(item, clock.now()), QStringLiteral("Yesterday"));
    // The modified date has to go first, since the due date is used when there is no modified
    // date.
    item.modified.reset();
    item.due = utc(3, 13, 8);
    EXPECT_EQ(StreamCard::time(item, clock.now()), QStringLiteral("Tomorrow")) << "the due date when nothing else dates it";

    EXPECT_EQ(StreamCard::titleLines(item), 2);
    EXPECT_EQ(StreamCard::previewLines(item), 4);
    // One file is enough to shrink the text, from two title lines and four preview lines to one of
    // each. The file needs neither a size nor a path for that.
    item.files.append(Attached(QStringLiteral("a.pdf"), std::nullopt, QString()));
    EXPECT_EQ(StreamCard::titleLines(item), 1);
    EXPECT_EQ(StreamCard::previewLines(item), 1);
}

TEST_F(StreamTest, OnlyStickiesAreTintedAndABadColourFallsBack)
{
    const QColor secondary(100, 100, 100);
    Item sticky = ItemFactory::item(Source::stickies, QStringLiteral("s"));
    sticky.colorHex = QStringLiteral("#FF0000");
    EXPECT_EQ(StreamCard::tint(sticky, secondary), Color::withOpacity(QColor(255, 0, 0), 0.18));
    // Qt itself knows "red" as a colour name, but the tint takes it as unusable and falls back to
    // the secondary colour, at the same 0.18 opacity as a good colour gets.
    sticky.colorHex = QStringLiteral("red");
    EXPECT_EQ(StreamCard::tint(sticky, secondary), Color::withOpacity(secondary, 0.18));
    sticky.colorHex.reset();
    EXPECT_EQ(StreamCard::tint(sticky, secondary), Color::withOpacity(secondary, 0.18));
    Item note = ItemFactory::item(Source::notes, QStringLiteral("n"));
    note.colorHex = QStringLiteral("#FF0000");
    // The note carries the same valid hex as the sticky did, so it is the source that decides
    // here. Alpha 0 means nothing is painted over the card.
    EXPECT_EQ(StreamCard::tint(note, secondary).alpha(), 0);
}

TEST_F(StreamTest, StackCardsShowThreeTitlesAndSayWhatIsLeft)
{
    ItemStack stack{.id = QStringLiteral("stack:pages::2025-03-11"), .source = Source::pages};
    // The items run from 20:00 down to 16:00 on one day, newest first. The second has no title, to
    // show that an untitled item still takes one of the three places.
    for (int at = 0; at < 5; ++at)
        stack.items.append(written(Source::pages, QString::number(at), at == 1 ? QString() : QStringLiteral("Doc %1").arg(at), utc(3, 11, 20 - at)));
    EXPECT_EQ(StackCard::titles(stack), (QStringList{"Doc 0", "Untitled", "Doc 2"}));
    // Five items less the three titles shown leaves two. With exactly three items nothing is left
    // to count, and the footer turns into "Show all" below.
    EXPECT_EQ(StackCard::footer(stack), QStringLiteral("2 more"));
    EXPECT_EQ(StackCard::tooltip(stack), QStringLiteral("Show all 5"));
    EXPECT_EQ(StackCard::accessibleName(stack, clock.now()), QStringLiteral("5 Pages documents, Yesterday"));
    EXPECT_EQ(StackCard::accessibleHint(), QStringLiteral("Shows each one"));
    EXPECT_EQ(StackCard::openDayWord(stack, clock.now()), QStringLiteral("Yesterday"));

    stack.items.resize(3);
    EXPECT_EQ(StackCard::footer(stack), QStringLiteral("Show all"));
    // Only the first item moves to today while the other two stay on 11 March, so both words are
    // seen to follow the first item's date.
    stack.items[0].modified = utc(3, 12, 8, 15);
    EXPECT_EQ(StackCard::dateWord(stack, clock.now()), QStringLiteral("8:15 AM")) << "a card of today shows the time";
    EXPECT_EQ(StackCard::openDayWord(stack, clock.now()), QStringLiteral("Today")) << "the open panel keeps the word";
}

TEST_F(StreamTest, TheDueCardCountsEveryReminderDueAndListsFourOverdueFirst)
{
    // The second argument connects an app that has no items here. Reminders is therefore on but
    // empty, which gives the count 0 and the note instead of rows.
    start({}, {Source::reminders});
    Stream::DueCard none = Stream::DueCard::make(model->days(), model->time());
    EXPECT_EQ(none.countText(), QStringLiteral("0"));
    EXPECT_EQ(none.nothingDue(), QStringLiteral("Nothing due today."));
    EXPECT_TRUE(none.rows.isEmpty());

    // One reminder from yesterday and six from 14:00 to 19:00 today make the seven counted. The
    // one for tomorrow is there to be left out.
    QList<Item> due{reminder(QStringLiteral("late"), utc(3, 11, 9))};
    for (int at = 0; at < 6; ++at)
        due.append(reminder(QStringLiteral("r%1").arg(at), utc(3, 12, 14 + at)));
    due.append(reminder(QStringLiteral("tomorrow"), utc(3, 13, 9)));
    start(due);
    const Stream::DueCard card = Stream::DueCard::make(model->days(), model->time());
    EXPECT_EQ(card.countText(), QStringLiteral("7"));
    EXPECT_EQ(card.nothingDue(), std::nullopt);
    // The rows stop at four while the count goes on to seven: late, r0, r1 and r2. The size is
    // asserted because the rows are indexed next.
    ASSERT_EQ(card.rows.size(), 4);
    EXPECT_EQ(card.rows[0].title, QStringLiteral("late"));
    EXPECT_TRUE(card.rows[0].overdue);
    // A reminder from another day carries its day word before the time, while one due today shows
    // the time alone.
    EXPECT_EQ(card.rows[0].due, QStringLiteral("Yesterday 9:00 AM"));
    EXPECT_FALSE(card.rows[1].overdue);
    EXPECT_EQ(card.rows[1].due, QStringLiteral("2:00 PM"));

    start({}, {Source::notes});
    EXPECT_EQ(Stream::DueCard::make(model->days(), model->time()).countText(), QStringLiteral("0")) << "Reminders off";
}

TEST_F(StreamTest, ChipsTheLeadAndTheEmptyNoteFollowTheConnectedApps)
{
    const Item note = written(Source::notes, QStringLiteral("n"), QStringLiteral("Note"), utc(3, 12, 8));
    const Item page = written(Source::pages, QStringLiteral("p"), QStringLiteral("Page"), utc(3, 12, 7));
    const QString connect = QStringLiteral("Connect Notes, Stickies or your documents and what you write shows up here.");
    const QString nothing = QStringLiteral("Nothing written yet.");
    // Chips appear once there are two apps to choose between, so Notes alone has none. Reminders
    // adds the due card but no chip, and Calendar adds neither. The empty note depends on whether
    // anything is connected at all: with Calendar alone it says nothing is written yet, and with
    // no app it asks to connect one.
    const struct {
        const char *name;
        QList<Item> items;
        QSet<Source> connected;
        QStringList chips;
        QStringList runs;
        std::optional<QString> empty;
    } cases[] = {
        {"Notes alone", {note}, {}, {}, {"run:0[notes:n]"}, std::nullopt},
        {"Notes and Pages", {note, page}, {}, {"[All]", "Notes", "Pages"}, {"run:0[notes:n,pages:p]"}, std::nullopt},
        {"Reminders alone", {}, {Source::reminders}, {}, {"run:0[due]"}, nothing},
        {"Reminders never gets a chip", {note, page}, {Source::reminders}, {"[All]", "Notes", "Pages"}, {"run:0[due,notes:n,pages:p]"}, std::nullopt},
        {"Calendar alone", {}, {Source::calendar}, {}, {}, nothing},
        {"nothing on", {}, {}, {}, {}, connect},
    };
    for (const auto &test : cases) {
        start(test.items, test.connected);
        // The page is made after start, from that case's model, and anew for each case so that no
        // choice carries over.
        const StreamPage::Shown shown = streamPage(*model).shown();
        EXPECT_EQ(labels(shown.chips), test.chips) << test.name;
        EXPECT_EQ(runs(shown), test.runs) << test.name;
        EXPECT_EQ(shown.empty, test.empty) << test.name;
    }
}

TEST_F(StreamTest, AChosenAppThatIsDisconnectedNarrowsNothing)
{
    const Item note = written(Source::notes, QStringLiteral("n"), QStringLiteral("Note"), utc(3, 12, 8));
    const Item page = written(Source::pages, QStringLiteral("p"), QStringLiteral("Page"), utc(3, 12, 7));
    start({note, page});
    StreamPage stream = streamPage(*model);
    stream.choose(Source::pages);
    EXPECT_EQ(runs(stream.shown()), QStringList{"run:0[pages:p]"});
    // Pages is switched off while it is still the chosen chip. The same page object is asked
    // again, so the stale choice is met by shown() itself and not by a new page.
    ModelSeam::setEnabled(*model, {Source::notes});
    const StreamPage::Shown shown = stream.shown();
    EXPECT_EQ(stream.only(), std::nullopt);
    // One app is left, and a single app gets no chips, not even All.
    EXPECT_EQ(labels(shown.chips), QStringList());
    EXPECT_EQ(runs(shown), QStringList{"run:0[notes:n]"}) << "the page is not left empty behind a chip that is gone";
    EXPECT_EQ(shown.empty, std::nullopt);
}

TEST_F(StreamTest, AChipDropsStacksAndTheDueCardAndAnOpenStackSplitsTheRuns)
{
    QList<Item> items{written(Source::notes, QStringLiteral("n"), QStringLiteral("Note"), utc(3, 12, 8))};
    // Three documents of one day fold into a stack, whose id is made of the source and the day.
    // Their hours rise from 10 to 12, so listed singly and newest first they read p2, p1, p0.
    for (int at = 0; at < 3; ++at)
        items.append(written(Source::pages, QStringLiteral("p%1").arg(at), QStringLiteral("Page"), utc(3, 11, 10 + at)));
    items.append(written(Source::notes, QStringLiteral("old"), QStringLiteral("Old"), utc(3, 10, 8)));
    start(items, {Source::reminders});
    StreamPage page = streamPage(*model);
    const QString stack = QStringLiteral("stack:pages::2025-03-11");
    EXPECT_EQ(runs(page.shown()), (QStringList{"run:0[due,notes:n," + stack + ",notes:old]"}));

    // Opening the stack cuts run 0 where its card stood: what came before stays in run:0, the
    // stack follows as its own run, and the older note moves on to run:1.
    model->setOpenStacks({stack});
    EXPECT_EQ(runs(page.shown()), (QStringList{"run:0[due,notes:n]", stack, "run:1[notes:old]"}));

    // The stack is still open in the model here, yet under a chip its documents are plain entries
    // of a single run. The due card goes as well, although Reminders stays connected.
    page.choose(Source::pages);
    const StreamPage::Shown pages = page.shown();
    EXPECT_FALSE(pages.lead);
    EXPECT_EQ(runs(pages), (QStringList{"run:0[pages:p2,pages:p1,pages:p0]"}));
    EXPECT_EQ(labels(pages.chips), (QStringList{"All", "Notes", "[Pages]"}));

    // Choosing a chip left the model's open stacks alone, so the three runs are run:0, the stack
    // and run:1 again.
    page.choose(std::nullopt);
    EXPECT_EQ(runs(page.shown()).size(), 3) << "the stack opened before is open again in All";
}

TEST_F(StreamTest, APickSurvivesItsChipAndLeavesWhenMadePrivate)
{
    const Item note = written(Source::notes, QStringLiteral("n"), QStringLiteral("Note"), utc(3, 12, 8));
    start({note, written(Source::pages, QStringLiteral("p"), QStringLiteral("Page"), utc(3, 12, 7))});
    StreamPage page = streamPage(*model);
    // toggle takes an id, not an item. The page looks the item up when shown() is called, which is
    // why later changes to it reach the pane.
    page.toggle(note.id);
    EXPECT_EQ(page.shown().detail->id, note.id);

    page.choose(Source::pages);
    const StreamPage::Shown filtered = page.shown();
    ASSERT_TRUE(filtered.detail) << "read by id when the chip hides its card";
    EXPECT_EQ(filtered.detail->id, note.id);

    model->privacy().setPrivate(*filtered.detail, true);
    spin();
    EXPECT_EQ(page.shown().detail, std::nullopt) << "a private item leaves the pane";
    EXPECT_EQ(page.picked(), note.id) << "the pick stays until another card is picked";

    // The note is still the pick at this point. The first toggle moves the pick to the document,
    // and the second, on the same id, clears it.
    page.choose(std::nullopt);
    page.toggle(QStringLiteral("pages:p"));
    page.toggle(QStringLiteral("pages:p"));
    EXPECT_EQ(page.picked(), std::nullopt) << "picking the picked card again lets go of it";
    page.toggle(QStringLiteral("notes:gone"));
    EXPECT_EQ(page.shown().detail, std::nullopt) << "an id no longer indexed shows no pane";
}

} // namespace QUILLORY_UNITY_ID
