// The item detail pane: its texts from a small index in UTC, its dump on the demo data, and the
// widget's selectable texts and buttons.
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DemoState.h"
#include "Model/ItemQueries.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Detail/DetailPane.h"
#include "Views/Detail/DetailPaneDump.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Files/FileStrip.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/FileThumbStore.h"
#include "Views/Parts/ReplyBox.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::utc;

// Wednesday 12 March 2025, noon, in UTC, en_US.
class DetailPaneTest : public PageFixture::Test {
protected:
    // Seeded means each test calls start() with the items its index should hold, before it touches
    // the model.
    DetailPaneTest() : Test(PageFixture::utcNoon, PageFixture::Start::seeded) {}

};

} // namespace

// The stamp is a verb chosen by source, the time when there is one, and the app's name. Each case
// builds one item and compares the whole sentence.
TEST_F(DetailPaneTest, TheStampSaysWhatHappenedWhenAndWhereTheItemLives)
{
    start({});
    // Id and title are the same for all cases; only what the stamp depends on varies. An event
    // passes a start and no modified date.
    const auto with = [](Source source, const QString &kind, std::optional<Date> modified, std::optional<Date> start = {}) {
        Item item = ItemFactory::item(source, QStringLiteral("x"), QStringLiteral("X"));
        item.kind = kind;
        item.modified = modified;
        item.start = start;
        return item;
    };
    // Now is Wednesday 12 March, noon: the 11th reads as yesterday, the 13th as tomorrow, the 14th
    // as Friday, and the 10th by its date. Without a date the verb stands alone. A Finder item
    // says "Opened" for the kind "recent" and "Edited" for the other kind tried.
    const struct {
        const char *name;
        Item item;
        QString stamp;
    } cases[] = {
        {"a mail of yesterday", with(Source::mail, {}, utc(3, 11, 9, 5)), "Received yesterday at 9:05 AM · lives in Mail, this is a live view"},
        {"an undated note", with(Source::notes, {}, {}), "Edited · lives in Notes, this is a live view"},
        {"a chat of today", with(Source::messages, {}, utc(3, 12, 8)), "Last message today at 8:00 AM · lives in Messages, this is a live view"},
        {"a Finder item opened lately", with(Source::finder, "recent", utc(3, 10, 16)),
         "Opened Mar 10 at 4:00 PM · lives in Finder, this is a live view"},
        {"a Finder item of another kind", with(Source::finder, "file", utc(3, 13, 9)),
         "Edited tomorrow at 9:00 AM · lives in Finder, this is a live view"},
        {"an event by its start, its weekday kept", with(Source::calendar, {}, {}, utc(3, 14, 10)),
         "Edited Friday at 10:00 AM · lives in Calendar, this is a live view"},
        {"a call", with(Source::calls, {}, utc(3, 12, 7)), "Called today at 7:00 AM · lives in Phone, this is a live view"},
        {"a voice memo", with(Source::voicememos, {}, {}), "Recorded · lives in Voice Memos, this is a live view"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), test.item).stamp(), test.stamp) << test.name;
}

// The pane's model is built from an item alone, so each rule is tried on an item made for it,
// against an empty index.
TEST_F(DetailPaneTest, ContentTakesTheFormOfTheSource)
{
    start({});
    // Each non-empty line is one bubble. Only the exact prefix "You: " marks the user's own and is
    // cut off, so "You: Yes" becomes "Yes" while "You:x" and " you: no" stay whole on the other
    // side. The empty line gives no bubble.
    Item chat = ItemFactory::item(Source::messages, QStringLiteral("c"), QStringLiteral("Jo"), QStringLiteral("Hi\nYou: Yes\nYou:x\n\n you: no"));
    const DetailPane chatPane(ModelParts::detailPane(*model), chat);
    EXPECT_EQ(chatPane.content(), DetailPane::Content::messages);
    EXPECT_EQ(chatPane.bubbles(), (QList<DetailPane::Bubble>{{"Hi", false}, {"Yes", true}, {"You:x", false}, {" you: no", false}}));
    chat.body.clear();
    EXPECT_TRUE(DetailPane(ModelParts::detailPane(*model), chat).bubbles().isEmpty());

    Item event = ItemFactory::item(Source::calendar, QStringLiteral("e"), QStringLiteral("Sync"));
    // For an event the snippet holds the place. A web address there is where to join and not
    // somewhere to go, so no map is offered; an empty snippet offers none either.
    event.snippet = QStringLiteral("https://meet.example.com/abc");
    EXPECT_FALSE(DetailPane(ModelParts::detailPane(*model), event).mapsShown()) << "a meeting link is no place";
    event.snippet = QStringLiteral("Blue Bottle, 1 Mint Plaza");
    EXPECT_TRUE(DetailPane(ModelParts::detailPane(*model), event).mapsShown());
    event.snippet.clear();
    EXPECT_FALSE(DetailPane(ModelParts::detailPane(*model), event).mapsShown());
    Item note = ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Coffee"));
    note.snippet = QStringLiteral("Blue Bottle, 1 Mint Plaza");
    EXPECT_FALSE(DetailPane(ModelParts::detailPane(*model), note).mapsShown()) << "only events have a place";

    Item call = ItemFactory::item(Source::calls, QStringLiteral("k"), QStringLiteral("Dana"));
    call.kind = QStringLiteral("missed");
    EXPECT_TRUE(DetailPane(ModelParts::detailPane(*model), call).missed());
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), call).handle(), QString()) << "no handle, no call-back button";
    // With the mail address listed ahead of the number the call goes through FaceTime; with the
    // number alone it goes through the iPhone.
    call.handles = {QStringLiteral("dana@example.com"), QStringLiteral("+1 555 0100")};
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), call).callHelp(), QStringLiteral("Calls with FaceTime"));
    call.handles = {QStringLiteral("+1 555 0100")};
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), call).callHelp(), QStringLiteral("Calls from your iPhone, through this Mac"));

    Item locked = ItemFactory::item(Source::notes, QStringLiteral("l"), QStringLiteral("Secret"), QStringLiteral("the code"));
    locked.kind = QStringLiteral("locked");
    EXPECT_TRUE(DetailPane(ModelParts::detailPane(*model), locked).locked());
    Item memo = ItemFactory::item(Source::voicememos, QStringLiteral("m"), QStringLiteral("Memo"), QStringLiteral("transcript"));
    memo.kind = QStringLiteral("memo");
    memo.snippet = QStringLiteral("0:42");
    // A memo shows its snippet, here the length, even though its body holds a transcript.
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), memo).text(), QStringLiteral("0:42"));
    Item mail = ItemFactory::item(Source::mail, QStringLiteral("a"), QStringLiteral("Dates"));
    // The snippet begins with the title, so this also shows that the title line and the blank line
    // after it are dropped from text that came from the snippet.
    mail.snippet = QStringLiteral("Dates\n\nThe second date moves.");
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), mail).text(), QStringLiteral("The second date moves.")) << "an empty body shows the snippet";

    // The button names the app it opens, except for a Finder item, where it just says "Open".
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), ItemFactory::item(Source::finder, QStringLiteral("f"))).openTitle(), QStringLiteral("Open ↗"));
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), mail).openTitle(), QStringLiteral("Open in Mail ↗"));
    EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), ItemFactory::item(Source::notes, QStringLiteral("u"))).title(), QStringLiteral("Untitled"));
    Item file = ItemFactory::item(Source::finder, QStringLiteral("g"));
    // What decides is the form of the url: a web address is not a local file, a path starting at
    // the root is.
    file.url = QStringLiteral("https://example.com/a.pdf");
    EXPECT_FALSE(DetailPane(ModelParts::detailPane(*model), file).localFile());
    file.url = QStringLiteral("/home/me/a.pdf");
    EXPECT_TRUE(DetailPane(ModelParts::detailPane(*model), file).localFile());
}

// The first line goes only if, trimmed of spaces, it equals the title exactly; a different case or
// a title further down leaves the text as it is.
TEST_F(DetailPaneTest, DropTitleRemovesOnlyAFirstLineThatIsTheTitle)
{
    start({});
    // Traced for the first case: "Plan" matches, then the empty line and the two spaces before
    // "Buy wood" go with it, leaving "Buy wood\nCut". In the "\r\n" case the first line is
    // "Plan\r", and since the carriage return is not trimmed it doesn't match.
    const struct {
        const char *name;
        QString title;
        QString text;
        QString dropped;
    } cases[] = {
        {"the title and the blank lines after it", "Plan", "Plan\n\n  Buy wood\nCut", "Buy wood\nCut"},
        {"spaces and tabs around the title", "Plan", " \tPlan \nBody", "Body"},
        {"no-break and ideographic spaces are spaces too", "Plan", QStringLiteral("\u00a0Plan\u3000\nBody"), "Body"},
        {"the title alone", "Plan", "Plan", ""},
        {"differing in case", "Plan", "plan\nBody", "plan\nBody"},
        {"the title later on", "Plan", "Body\nPlan", "Body\nPlan"},
        {"an empty text", "Plan", "", ""},
        {"a line break is not trimmed from the first line", "Plan", "Plan\r\nBody", "Plan\r\nBody"},
        {"trailing breaks go", "Plan", "Plan\nBody\n\n", "Body"},
    };
    for (const auto &test : cases) {
        const Item item = ItemFactory::item(Source::notes, QStringLiteral("n"), test.title);
        EXPECT_EQ(DetailPane(ModelParts::detailPane(*model), item).dropTitle(test.text), test.dropped) << test.name;
    }
}

// The note's words overlap with two events and a reminder, and its text names one of two contacts.
// The test fixes which items are linked, in what order, and how each line reads.
TEST_F(DetailPaneTest, LinkedLinesNameTheSourceAndThePersonsActivity)
{
    Item note = ItemFactory::item(Source::notes, QStringLiteral("plan"), QStringLiteral("Garden shed budget"),
                                  QStringLiteral("Ask Maria Lopez about the garden shed budget and lumber"));
    note.modified = utc(3, 12, 9);
    // The namespace has to be written out: inside its own initializer the name event already means
    // the variable, which hides the fixture's function. The same goes for reminder below.
    Item event = ModelFixture::event(QStringLiteral("Garden shed budget review"), utc(3, 13, 15));
    Item allDay = ModelFixture::event(QStringLiteral("Garden lumber shed delivery"), utc(3, 14, 0), 24, true);
    Item reminder = ModelFixture::reminder(QStringLiteral("Shed budget lumber"), utc(3, 14, 0), true);
    Item maria = ItemFactory::item(Source::contacts, QStringLiteral("maria"), QStringLiteral("Maria Lopez"));
    maria.handles = {QStringLiteral("maria@example.com")};
    // Shares the surname with Maria. The note contains "Maria Lopez" in full, so a match on the
    // surname alone would wrongly bring Ada in.
    Item ada = ItemFactory::item(Source::contacts, QStringLiteral("ada"), QStringLiteral("Ada Lopez"));
    ada.handles = {QStringLiteral("ada@example.com")};
    Item chat = ItemFactory::item(Source::messages, QStringLiteral("m"), QStringLiteral("Maria"), QStringLiteral("See you"));
    // The shared handle is what ties the chat to Maria; it is the "1 thing across your apps" in
    // her line.
    chat.handles = maria.handles;
    chat.modified = utc(3, 12, 8);
    start({note, event, allDay, reminder, maria, ada, chat});

    const QList<DetailPane::Linked> linked = DetailPane(ModelParts::detailPane(*model), note).linked();
    // Id and line are joined so that one comparison covers the choice of items, their order and
    // their wording.
    QStringList lines;
    for (const DetailPane::Linked &row : linked)
        lines.append(row.item.id + QStringLiteral(": ") + row.line);
    // Events in the model's order, then reminders, then people; Ada Lopez is named nowhere.
    EXPECT_EQ(lines, (QStringList{
                         "calendar:Garden lumber shed delivery: Calendar · Friday all day",
                         "calendar:Garden shed budget review: Calendar · Tomorrow 3:00 PM",
                         "reminders:Shed budget lumber: Reminders · due Friday",
                         "contacts:maria: Named in this note · 1 thing across your apps",
                     }));

    // A day later the clock's tick words the events and reminders again, and only them.
    ModelSeam::setNow(*model, utc(3, 13, 12));
    // The rows come from the earlier pane and are handed to one made after the clock moved, as
    // reworded() needs only the row and the present time.
    const DetailPane later(ModelParts::detailPane(*model), note);
    // Guards the indexes below, which rely on the order checked above: 1 is the review, 2 the
    // reminder, 3 the person.
    ASSERT_EQ(linked.size(), 4);
    // The review on the 13th goes from Tomorrow to Today and the reminder on the 14th from Friday
    // to Tomorrow. The person's line doesn't depend on the day and comes back unchanged.
    EXPECT_EQ(later.reworded(linked[1]), QStringLiteral("Calendar · Today 3:00 PM"));
    EXPECT_EQ(later.reworded(linked[2]), QStringLiteral("Reminders · due Tomorrow"));
    EXPECT_EQ(later.reworded(linked[3]), linked[3].line);
}

// A note that matches nothing else in the index, shown as a real widget. It also covers the
// buttons: the open button's title and the close button, which reports to its owner.
TEST_F(DetailPaneTest, APaneWithNothingLinkedHidesTheSectionAndItsTextsCanBeSelected)
{
    Item note = ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Alone"), QStringLiteral("Alone\nNothing else"));
    note.modified = utc(3, 12, 9);
    start({note});
    // The pane is given a callback for closing; counting the calls shows that one click reports
    // exactly once.
    int closed = 0;
    DetailPaneView pane(ModelParts::detail(*model), note, [&] { ++closed; });
    pane.resize(DetailPaneView::paneWidth, 600);
    pane.show();
    spin();
    auto *title = pane.findChild<QLabel *>(QStringLiteral("paneTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Alone"));
    EXPECT_TRUE(title->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(pane.findChild<QLabel *>(QStringLiteral("paneStamp"))->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(pane.findChild<QPushButton *>(QStringLiteral("openButton"))->text(), QStringLiteral("Open in Notes ↗"));
    // A note can't be answered, so there is no reply box and the accessor gives null. Callers have
    // to check for that.
    EXPECT_EQ(pane.replyBox(), nullptr);
    // The heading may either not exist or exist hidden; both count as a hidden section.
    for (QLabel *label : pane.findChildren<QLabel *>())
        EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("Linked"));
    pane.findChild<QToolButton *>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(closed, 1);
}

using DetailPaneOnDemo = PageFixture::Test;

// Dumps the pane's model rather than its widget, so fonts and layout can't affect the result. The
// panes are stored as an array, so the order of the ids is part of the reference.
TEST_F(DetailPaneOnDemo, OneItemOfEachKindAsDumped)
{
    QJsonArray panes;
    for (const char *id : {"notes:demo-shelf", "notes:demo-passport", "messages:demo-jo", "mail:demo-lease", "calls:demo-4",
                           "calendar:demo-hardware"}) {
        const std::optional<Item> item = model->items().item(QString::fromLatin1(id));
        // Each id must exist in the demo data; the message names the one that doesn't, before the
        // optional is dereferenced.
        ASSERT_TRUE(item) << id;
        panes.append(dump(DetailPane(ModelParts::detailPane(*model), *item)));
    }
    expectMatchesReference(QJsonObject{{QStringLiteral("panes"), panes}}, QStringLiteral("detail-panes.json"));
}

// New messages arrive while someone is typing, so setItem() must keep the reply box for the same
// chat. For another chat the draft must not carry over, or it could be sent to the wrong person.
TEST_F(DetailPaneOnDemo, AChatKeepsWhatIsTypedWhenItsItemIsDrawnAgain)
{
    const std::optional<Item> chat = model->items().item(QStringLiteral("messages:demo-jo"));
    ASSERT_TRUE(chat);
    DetailPaneView pane(ModelParts::detail(*model), *chat, [] {});
    ASSERT_NE(pane.replyBox(), nullptr);
    ReplyBox *box = pane.replyBox();
    QTest::keyClicks(box->findChild<QPlainTextEdit *>(), QStringLiteral("On my way"));
    // The same id with a longer body, as when a new message comes in.
    Item newer = *chat;
    newer.body += QStringLiteral("\nSee you");
    pane.setItem(newer);
    // Compares the pointers: the box has to be the same widget, not a new one with the text copied
    // over, which would lose the cursor and the focus.
    EXPECT_EQ(pane.replyBox(), box);
    EXPECT_EQ(box->text(), QStringLiteral("On my way"));

    const std::optional<Item> other = model->items().item(QStringLiteral("messages:demo-lena"));
    ASSERT_TRUE(other);
    pane.setItem(*other);
    ASSERT_NE(pane.replyBox(), nullptr);
    EXPECT_EQ(pane.replyBox()->text(), QString()) << "another chat starts empty";
}

// Loading pictures takes time and would make the strip flicker, so a new state with the same files
// must keep those already loaded, and a changed set must start over.
TEST_F(DetailPaneOnDemo, ANewStateOfTheItemKeepsTheStripsPicturesWhileItsFilesStay)
{
    const std::optional<Item> chat = model->items().item(QStringLiteral("messages:demo-lena"));
    ASSERT_TRUE(chat);
    // Two files are needed so that one can be taken away below and a strip still remains.
    ASSERT_GE(chat->files.size(), 2);
    DetailPaneView pane(ModelParts::detail(*model), *chat, [] {});
    pane.resize(DetailPaneView::paneWidth, 900);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // Gives the pane's one strip, or null if there is none or more than one. It is asked for again
    // after each setItem(), since the strip may have been replaced.
    const auto strip = [&]() -> FileStrip * {
        // A replaced widget set to be deleted later is still a child until its deferred deletion
        // is handled. Handling those now keeps an old strip from being counted beside the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<FileStrip *> strips = pane.findChildren<FileStrip *>();
        return strips.size() == 1 ? strips.first() : nullptr;
    };
    // Whether the first tile's load has ended; asking a strip that has not painted starts one.
    const auto loaded = [](FileStrip *shown) {
        auto *pictures = shown->findChild<FileThumbStore *>();
        return pictures && pictures->picture(shown->files().first(), shown->side(), shown->devicePixelRatioF()).tried;
    };
    ASSERT_NE(strip(), nullptr);
    // Loading ends through the event loop, so this waits for up to ten seconds. The first question
    // may itself start the load.
    ASSERT_TRUE(TestLoop::until([&] { return loaded(strip()); }, 10000));

    Item newer = *chat;
    newer.body += QStringLiteral("\nSee you");
    pane.setItem(newer);
    ASSERT_NE(strip(), nullptr);
    // Asked straight after the update, with no wait for a load: a strip with an empty store would
    // answer false here.
    EXPECT_TRUE(loaded(strip())) << "nothing to load again";

    // The last file goes and the first stays. The first tile then reads as not loaded because the
    // pictures were started afresh, not because it shows another file.
    newer.files.removeLast();
    pane.setItem(newer);
    ASSERT_NE(strip(), nullptr);
    EXPECT_EQ(strip()->files(), newer.files);
    EXPECT_FALSE(loaded(strip())) << "other files, loaded afresh";
}

// Two short bubbles and one long one. A short one must stay on a single line at its natural width,
// and the long one must use most of the width it is allowed before it wraps.
TEST_F(DetailPaneOnDemo, ABubbleTakesTheWidthOfItsTextUpToThePanesAndWrapsOnlyThere)
{
    const std::optional<Item> chat = model->items().item(QStringLiteral("messages:demo-dana"));
    ASSERT_TRUE(chat);
    Item shown = *chat;
    const QString longLine = QStringLiteral("The studio moved the shoot to Thursday, so bring the second lens and the long cable as well");
    // Three lines make three bubbles, the second being the user's own, so both sides are measured.
    shown.body = QStringLiteral("Running 5 min late, sorry!\nYou: No rush, grabbing a table\n") + longLine;
    DetailPaneView pane(ModelParts::detail(*model), shown, [] {});
    pane.resize(DetailPaneView::paneWidth, 900);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    spin();
    const QList<QLabel *> bubbles = pane.findChildren<QLabel *>(QStringLiteral("bubble"));
    ASSERT_EQ(bubbles.size(), 3);
    const int line = bubbles.first()->fontMetrics().height();
    for (QLabel *bubble : bubbles.first(2)) {
        // Two lines of text would need at least 2 * line + 14. With a line of 16 that is 46, so a
        // bubble below it can hold only one.
        EXPECT_LT(bubble->height(), 2 * line + 14) << bubble->text().toStdString() << ": on one line";
        // The width must cover the whole text and 22 more beside it; anything narrower would wrap
        // or cut the text.
        EXPECT_GE(bubble->width(), bubble->fontMetrics().horizontalAdvance(bubble->text()) + 22) << bubble->text().toStdString();
    }
    QLabel *wrapped = bubbles.at(2);
    // With a maximum of 300 the bubble must be at least 225 wide. A label that wraps by its own
    // preferred shape could settle for much less and grow taller instead.
    EXPECT_GE(wrapped->width(), wrapped->maximumWidth() * 3 / 4) << "a long line wraps near the width it may take";
    EXPECT_LE(wrapped->width(), wrapped->maximumWidth());
    EXPECT_GE(wrapped->height(), 2 * line + 14);
    // heightForWidth() is what the text needs at the width it was given; a smaller height would
    // hide the last line.
    EXPECT_GE(wrapped->height(), wrapped->heightForWidth(wrapped->width())) << "no line cut off";
}

} // namespace QUILLORY_UNITY_ID
