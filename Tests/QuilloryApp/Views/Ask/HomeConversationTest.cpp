// The Ask conversation drawn offscreen on the demo model, fed scripted turns: what each turn and
// card shows, what the buttons do, and how the list grows and scrolls.
#include "AgentServer/AgentDesk.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/DisplayTime.h"
#include "Model/When.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "Views/Ask/AnswerText.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Ask/MarkdownReader.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/Spinner.h"
#include "Views/Rows/ItemList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace QUILLORY_UNITY_ID {

namespace {

using Card = AskBox::Card;

// Each test gets a demo model of its own. Turns go into the model's AskBox, and the view under
// test draws whatever the box holds, so a test drives the view through box() and then reads its
// widgets.
class HomeConversationTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        model = make({QStringLiteral("--demo")});
        // Lets events left over from making the model run before a test puts its turns in.
        spin();
    }

    // Every call makes a new id. A test that means the same turn again has to change and resend
    // the value it holds, not call this a second time.
    static AskBox::Turn turn(const QString &question, const QString &answer = {})
    {
        AskBox::Turn made;
        made.id = QUuid::createUuid();
        made.question = question;
        made.answer = answer;
        return made;
    }

    // A new card is in its waiting state, the one in which it shows its Add and Cancel buttons.
    // The tool and its arguments say what is to be added; the title and detail are the words on
    // the card.
    static Card card(const QString &title)
    {
        Card made;
        made.id = QUuid::createUuid();
        made.tool = QStringLiteral("add_reminder");
        made.args = {{QStringLiteral("title"), title}};
        made.source = Source::reminders;
        made.title = title;
        made.detail = QStringLiteral("Reminder");
        return made;
    }

    static QList<Item> notes(int count)
    {
        QList<Item> items;
        for (int i = 0; i < count; ++i)
            items.append(ItemFactory::item(Source::notes, QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i)));
        return items;
    }

    // Takes its height from the size hint, so turns set beforehand count towards it. The limit
    // caps the height of the list inside, past which it scrolls.
    std::unique_ptr<HomeConversation> show(bool bare = false, int maxHeight = 460)
    {
        auto view = std::make_unique<HomeConversation>(model->ask(), ModelParts::rows(*model), bare, maxHeight);
        view->resize(700, view->sizeHint().height());
        view->show();
        // An EXPECT and not an ASSERT, since GoogleTest's ASSERT macros return without a value and
        // this function has one to return.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        spin();
        return view;
    }

    // Finds the widgets that would show if the given one did, so parts that the view keeps but
    // hides are left out. Without a name, it takes every widget of the type.
    template <class T>
    static QList<T *> visible(const QWidget &in, const QString &name = {})
    {
        QList<T *> found;
        for (T *widget : in.findChildren<T *>(name))
            if (widget->isVisibleTo(&in))
                found.append(widget);
        return found;
    }

    // Reads only the outcome labels on show, so a card that still waits adds nothing to the list.
    static QStringList outcomes(const QWidget &in)
    {
        QStringList texts;
        for (const QLabel *label : visible<QLabel>(in, QStringLiteral("outcome")))
            texts.append(label->text());
        return texts;
    }

    AskBox &box() const { return model->ask(); }

    std::unique_ptr<AppModel> model;
};

TEST_F(HomeConversationTest, TurnsShowTheirPartsByState)
{
    AskBox::Turn proposing = turn(QStringLiteral("remind me to water the plants"), QStringLiteral("Here it is."));
    proposing.cards = {card(QStringLiteral("Water the plants"))};
    // The items are there on purpose, to show that a card keeps them from being drawn.
    proposing.items = notes(5);
    box().setTurns({proposing});
    const auto view = show();
    EXPECT_EQ(visible<QWidget>(*view, QStringLiteral("askCard")).size(), 1);
    EXPECT_TRUE(visible<ItemList>(*view).isEmpty()) << "a turn with a card shows no items";
    EXPECT_EQ(visible<QLabel>(*view, QStringLiteral("question")).value(0)->text(), proposing.question);

    AskBox::Turn working = turn(QStringLiteral("what's on today?"));
    working.items = notes(3);
    working.working = QStringLiteral("Thinking");
    box().setTurns({proposing, working});
    // No events are run between setTurns() and this check, so the view has to bring its widgets up
    // to date within the call itself.
    EXPECT_EQ(visible<Spinner>(*view).size(), 1);
    // The turn holds the bare word "Thinking"; the view adds the ellipsis.
    EXPECT_EQ(visible<QLabel>(*view, QStringLiteral("working")).value(0)->text(), QStringLiteral("Thinking…"));
    EXPECT_TRUE(visible<ItemList>(*view).isEmpty()) << "a turn still working shows no items";

    // Done: the answer mentions nothing, so the turn's items show, in a panel that is not lit.
    working.working.reset();
    working.answer = QStringLiteral("Nothing in particular.");
    box().setTurns({proposing, working});
    EXPECT_TRUE(visible<Spinner>(*view).isEmpty());
    const QList<ItemList *> lists = visible<ItemList>(*view);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first()->model()->rowCount(), 3);
    // The list sits two levels below its panel, so another layer of widgets between them would
    // make this cast give null.
    auto *panel = qobject_cast<Panel *>(lists.first()->parentWidget()->parentWidget());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->lit());

    AskBox::Turn failed = turn(QStringLiteral("and tomorrow?"));
    failed.failed = QStringLiteral("Ask couldn't answer that. Try asking another way.");
    box().setTurns({proposing, working, failed});
    EXPECT_EQ(visible<QLabel>(*view, QStringLiteral("failed")).value(0)->text(), *failed.failed);

    // Every text is shown as plain text, never guessed at.
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        // A QLabel starts out as AutoText, which turns text that looks like markup into rich text.
        // A new label whose format is never set fails here as soon as it has words, even if it is
        // hidden.
        if (!label->text().isEmpty()) {
            EXPECT_NE(label->textFormat(), Qt::AutoText) << label->text().toStdString();
        }
    }
}

TEST_F(HomeConversationTest, CardButtonsCancelAndAddThroughTheBox)
{
    AskBox::Turn proposing = turn(QStringLiteral("remind me"), QStringLiteral("Here it is."));
    // Two cards in one turn, so that cancelling the second can be seen to leave the first with its
    // buttons.
    proposing.cards = {card(QStringLiteral("Water the plants")), card(QStringLiteral("Feed the cat"))};
    box().setTurns({proposing});
    const auto view = show();
    const QList<QWidget *> cards = visible<QWidget>(*view, QStringLiteral("askCard"));
    ASSERT_EQ(cards.size(), 2);

    QTest::mouseClick(visible<QPushButton>(*cards.at(1), QStringLiteral("cancel")).value(0), Qt::LeftButton);
    EXPECT_EQ(outcomes(*cards.at(1)), QStringList{QStringLiteral("Not added")});
    EXPECT_TRUE(visible<QPushButton>(*cards.at(1)).isEmpty()) << "nothing is clickable once the card left waiting";

    AgentDesk &desk = *model->agents;
    // Counted after the cancel and before the add, so the one new entry further down can only come
    // from the Add button.
    const qsizetype logged = desk.log().size();
    QTest::mouseClick(visible<QPushButton>(*cards.at(0), QStringLiteral("add")).value(0), Qt::LeftButton);
    // Checked before any events run: the card has to show that it is adding as soon as it is
    // clicked, while the result comes later and is waited for below.
    EXPECT_EQ(visible<Spinner>(*cards.at(0)).size(), 1);
    ASSERT_TRUE(until([&] { return box().turns().first().cards.first().state.kind != Card::State::Kind::adding; }));
    EXPECT_EQ(outcomes(*cards.at(0)), QStringList{QStringLiteral("Added to Reminders")});
    ASSERT_EQ(desk.log().size(), logged + 1);
    EXPECT_EQ(desk.log().first().agent, QStringLiteral("Ask"));
    // Compares the widget pointers, hidden cards included, so a view that rebuilt its cards on a
    // change of state would fail even if they looked the same.
    EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("askCard")), cards) << "the cards were kept, not made again";

    // A refusal shows as the desk words it, in at most two lines.
    const QString refusal = QStringLiteral("Reminders isn't connected in Quillory. The user can connect it in Quillory ▸ Settings, "
                                           "and then ask again, and then once more, and again after that.");
    // Sets the state straight through the box by the card's id, with no call to the desk. It also
    // shows that a cancelled card can still take on a new outcome.
    box().set(proposing.cards.at(1).id, Card::State::failed(refusal));
    const QList<QLabel *> failed = visible<QLabel>(*cards.at(1), QStringLiteral("outcome"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->text(), refusal);
    // The label holds the whole refusal, as checked above; only the space it takes is limited, to
    // two lines and a width of 260.
    EXPECT_LE(failed.first()->height(), 2 * QFontMetrics(failed.first()->font()).lineSpacing());
    EXPECT_LE(failed.first()->width(), 260);
}

TEST_F(HomeConversationTest, TheEndButtonEmptiesTheConversation)
{
    box().setTurns({turn(QStringLiteral("what's on today?"), QStringLiteral("A quiet day."))});
    const auto view = show();
    EXPECT_EQ(view->endButton()->toolTip(), QStringLiteral("End this conversation"));
    QTest::mouseClick(view->endButton(), Qt::LeftButton);
    EXPECT_TRUE(box().turns().isEmpty());
    // Searches hidden widgets too, and no events run after the click, so the turns have to leave
    // the view at once and not merely be hidden or deleted later.
    EXPECT_TRUE(view->findChildren<QWidget *>(QStringLiteral("askTurn")).isEmpty());
}

TEST_F(HomeConversationTest, TheListGrowsToItsLimitThenScrollsAndFollowsTheEnd)
{
    QList<AskBox::Turn> turns{turn(QStringLiteral("one?"), QStringLiteral("One."))};
    box().setTurns(turns);
    const auto view = show(false, 300);
    const int small = view->list()->height();
    EXPECT_LT(small, 300);
    // Below the limit the list is just as high as its content, so a single short turn leaves no
    // empty space.
    EXPECT_EQ(small, view->contentHeight());

    QScrollBar &bar = *view->list()->verticalScrollBar();
    // Each round sends the whole conversation with one more turn, and spin() lets the layout and
    // the scroll bar settle before the next.
    for (int i = 0; i < 6; ++i) {
        turns.append(turn(QStringLiteral("and %1?").arg(i), QStringLiteral("Line\nafter\nline %1.").arg(i)));
        box().setTurns(turns);
        spin();
    }
    EXPECT_EQ(view->list()->height(), 300) << "the list stops growing at its limit";
    EXPECT_GT(view->contentHeight(), 300);
    EXPECT_GT(bar.maximum(), 0);
    // The range above has to be more than 0 for this to mean anything, since with nothing to
    // scroll the value and the maximum are both 0.
    EXPECT_EQ(bar.value(), bar.maximum()) << "a new turn scrolls to the end";

    // A streaming answer: each snapshot replaces the turns, and the end stays in view; text
    // selected in an earlier answer stays selected.
    turns.append(turn(QStringLiteral("tell me more")));
    // Kept to compare with after the streaming, to see that the first turn is still drawn by the
    // same widget.
    QWidget *first = view->findChildren<QWidget *>(QStringLiteral("askTurn")).value(0);
    auto *earlier = first->findChild<AnswerText *>(QStringLiteral("answer"));
    ASSERT_NE(earlier, nullptr);
    QTextCursor selection = earlier->textCursor();
    // Sets the anchor at 0 and moves the cursor to 3, which selects "One" and leaves out the full
    // stop.
    selection.setPosition(0);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    earlier->setTextCursor(selection);
    ASSERT_EQ(earlier->textCursor().selectedText(), QStringLiteral("One"));
    // The answer grows from 4 words to 200, and the end has to be in view after every snapshot,
    // not just after the last.
    for (int i = 1; i <= 50; ++i) {
        turns.last().answer = QStringLiteral("word ").repeated(i * 4);
        box().setTurns(turns);
        spin();
        ASSERT_EQ(bar.value(), bar.maximum()) << "snapshot " << i;
    }
    EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("askTurn")).value(0), first) << "turns are kept, not made again";
    // The selection lives in the text cursor of the earlier answer, so it would be lost if
    // setTurns() set that answer's document again.
    EXPECT_EQ(earlier->textCursor().selectedText(), QStringLiteral("One"));

    // A reader who scrolled up stays there when a resize wraps the answers anew.
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(bar.value(), 0);
    // Narrower than the 700 that show() gives it, so the answers wrap anew and the scroll range
    // may change while the reader's place must not.
    view->resize(520, view->height());
    spin();
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), 0);

    // A view made on the conversation as it is stays at its top.
    const auto another = show(false, 300);
    EXPECT_EQ(another->list()->verticalScrollBar()->value(), 0);
    // Shows that there is something to scroll, so the 0 above means the top and not a list that
    // fits.
    EXPECT_GT(another->list()->verticalScrollBar()->maximum(), 0);
}

TEST_F(HomeConversationTest, ALongAnswerAndItsItemsShowWholeAtEveryWidth)
{
    // An answer of many lines, and items whose titles wrap in a narrow list.
    QString answer;
    // Fourteen long sentences with no line breaks, so every line of the answer comes from wrapping
    // and the height depends on the width.
    for (int i = 0; i < 14; ++i)
        answer += QStringLiteral("“Kitchen plan %1” is on your Home list, with tiles, a worktop and the lights to choose. ").arg(i);
    // Trimmed because each sentence ends in a space and the last one would leave it at the end of
    // the answer.
    AskBox::Turn found = turn(QStringLiteral("What's planned for the kitchen?"), answer.trimmed());
    for (int i = 0; i < 3; ++i)
        found.items.append(ItemFactory::item(Source::notes, QStringLiteral("k%1").arg(i),
                                             QStringLiteral("Kitchen plan %1 with the tiles, the worktop, the lights and the shelves").arg(i)));
    box().setTurns({found});
    // The drop-down's bare list, and Home's panel wider than an answer may be.
    for (const auto &[bare, wide] : {std::pair(true, 540), std::pair(false, 1100)}) {
        SCOPED_TRACE(wide);
        // Made directly and not through show(), which has a fixed width. The limit of 2000 leaves
        // room for the whole conversation, so any scrolling below means that a height was worked
        // out wrongly.
        HomeConversation view(model->ask(), ModelParts::rows(*model), bare, 2000);
        view.resize(wide, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        spin();
        auto *text = view.findChild<AnswerText *>(QStringLiteral("answer"));
        ASSERT_NE(text, nullptr);
        // An answer stops widening at 720, which only the 1100 wide view can put to the test.
        EXPECT_LE(text->width(), 720);
        // The answer is drawn at the width it has and is as high as its lines.
        EXPECT_EQ(text->document()->textWidth(), text->viewport()->width());
        // A second document with the same font, no margin, the same HTML and the same width gives
        // the height to expect. It is rounded up, as the view's is, because a height cut down to
        // whole pixels could lose part of the last line.
        QTextDocument alone;
        alone.setDefaultFont(text->font());
        alone.setDocumentMargin(0);
        alone.setHtml(MarkdownReader::html(found.answer).value());
        alone.setTextWidth(text->width());
        EXPECT_EQ(text->height(), int(std::ceil(alone.size().height())));

        // Every row of the items shows whole, and the list ends with its last row.
        auto *list = view.findChild<ItemList *>(QStringLiteral("shownItems"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model()->rowCount(), 3);
        // Index 2 is the last of three rows. QRect::bottom() is the last pixel inside, so one is
        // added: a row that starts at 80 and is 40 high has its bottom at 119 and ends the list at
        // 120.
        const QRect last = list->visualRect(list->model()->index(2, 0));
        EXPECT_EQ(last.bottom() + 1, list->viewport()->height());
        // And the list of the conversation holds all of it: nothing is cut at its foot.
        EXPECT_EQ(view.list()->height(), view.contentHeight());
        // Matching heights alone could still leave a range to scroll, so the bar is checked as
        // well.
        EXPECT_EQ(view.list()->verticalScrollBar()->maximum(), 0);
        // Turns the lower edge of the item list into the coordinates of the conversation's
        // viewport, where it must not lie below the visible part.
        const QPoint foot = list->mapTo(view.list()->viewport(), QPoint(0, list->height()));
        EXPECT_LE(foot.y(), view.list()->viewport()->height());
    }
}

TEST_F(HomeConversationTest, AnAllDayItemReadsAllDayOrItsDay)
{
    // Now comes from the model's clock and not the system's, so the test and the rows agree on
    // which day is today.
    const Date now = model->time().now();
    const QDate today = now.toDateTime(When::zone()).date();
    // Steps by calendar day and then takes the start of that day. Adding 24 hours would miss
    // midnight when the clocks change and a day has 23 or 25.
    const auto day = [&](int offset) { return Date::fromDateTime(today.addDays(offset).startOfDay(When::zone())); };
    AskBox::Turn found = turn(QStringLiteral("Any birthdays?"), QStringLiteral("Two of them."));
    found.items = QList<Item>{ModelFixture::event(QStringLiteral("Sam's birthday"), day(0), 24, true),
                   ModelFixture::event(QStringLiteral("Jo's birthday"), day(1), 24, true)};
    box().setTurns({found});
    const auto view = show();
    auto *list = view->findChild<ItemList *>(QStringLiteral("shownItems"));
    ASSERT_NE(list, nullptr);
    QStringList trails;
    // Each row of this list has to be an item row, since the result of as() is used unchecked.
    for (const ListRow &row : list->rows())
        trails.append(row.as<ItemRow>()->trailText(now));
    // Today's event reads "All day"; for tomorrow's, the day says more and takes its place.
    EXPECT_EQ(trails, (QStringList{QStringLiteral("All day"), QStringLiteral("Tomorrow")}));
}

TEST_F(HomeConversationTest, ALongStreamedAnswerIsSelectedAndCopiedWhole)
{
    // Several thousand characters over several lines, with marks and a link.
    QString answer;
    // Every ninth piece, from the first on, has marks and ends its line, so the answer has both
    // line breaks and long runs that wrap.
    for (int i = 0; answer.size() < 5000; ++i)
        answer += i % 9 == 0 ? QStringLiteral("**Lisbon** trip with *Ana* at `8:15`,\n") : QStringLiteral("budget review %1 ").arg(i);
    answer += QStringLiteral("[map](https://e.example) end");
    QList<AskBox::Turn> turns{turn(QStringLiteral("what is planned?"))};
    box().setTurns(turns);
    const auto view = show();
    // Runs one step past the end so that the last snapshot is whole. With 5030 characters the
    // lengths go up to 5040, and left() gives the full text when asked for more than there is.
    for (qsizetype length = 40; length < answer.size() + 40; length += 40) {
        turns.last().answer = answer.left(length);
        box().setTurns(turns);
        // Waits out the pace at which the answer redraws, so each snapshot is drawn instead of
        // being passed over for the next.
        pass(AnswerText::pace);
    }
    // The copy should be the text as read, without the marks, so the expected text comes from the
    // rendered HTML and not from the Markdown.
    QTextDocument shown;
    shown.setHtml(MarkdownReader::html(answer).value());

    // A reader clicks into the answer, selects all and copies.
    auto *text = view->findChild<QWidget *>(QStringLiteral("answer"));
    ASSERT_NE(text, nullptr);
    // Emptied first, so text left by an earlier copy cannot make the check pass.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    // The whole text is compared, so a selection that stopped at a line break or at one of the
    // streamed pieces would fail.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown.toPlainText());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
