// The Messages, Mail and Phone cards: what each reads, its notes, row counts and footers, the
// rows it makes of conversations, mails and calls, and the cards in their frames.
#include "RowCardFixture.h"

#include "Model/HomeCardID.h"
#include "Views/Home/FeedCard.h"
#include "Views/Home/HomeCards.h"
#include "Views/Parts/HomeCard.h"
#include "Workspace.h"
#include "Views/Main/ModelParts.h"

#include <QLabel>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using RowCardFixture::utc;

namespace {

// Newest first by key: item k is k minutes older than 10:00.
Item newest(Source source, int k, bool unread = false, const QString &kind = QString())
{
    // The number is padded to two digits, so k = 3 gives "i03" and ids sort as text in the same
    // order as k up to 99.
    Item item = ItemFactory::item(source, QStringLiteral("i%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("Person %1").arg(k));
    item.snippet = QStringLiteral("line %1").arg(k);
    // Seconds are taken off 10:00 on March 12: k = 3 gives 9:57, and k = 0 stays the newest.
    item.modified = utc(3, 12, 10).adding(-60.0 * k);
    item.unread = unread;
    item.kind = kind;
    return item;
}

// The unread list holds values of k and not a count: {0, 2, 3} marks the newest item, the third
// and the fourth.
QList<Item> many(Source source, int count, const QList<int> &unread = {}, const QString &kind = QString())
{
    QList<Item> items;
    for (int k = 0; k < count; ++k)
        items.append(newest(source, k, unread.contains(k), kind));
    return items;
}

class FeedCardTest : public RowCardFixture::Test {
protected:
    // Declared before the scope that holds a reference to it: members are built in this order and
    // destroyed in reverse, so the recorder outlives its use.
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

} // namespace

TEST_F(FeedCardTest, AnAppOffOrWithNothingSaysSoWithoutAFooter)
{
    // No items at all, with Messages and Calls named as the sources and Mail left out. That gives
    // both reasons for an empty card: an app that is off and an app with nothing in it.
    AppModel &model = start({}, {Source::messages, Source::calls});
    struct Case {
        HomeCardID card;
        NoteLine note;
    };
    // The note carries a source just when the app is off, which is what a connect button needs. An
    // app that is on but empty has std::nullopt there.
    const Case cases[] = {
        {HomeCardID::mail, {QStringLiteral("Mail is not connected."), Source::mail}},
        {HomeCardID::messages, {QStringLiteral("No conversations yet."), std::nullopt}},
        {HomeCardID::phone, {QStringLiteral("No calls yet."), std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(HomeCards::rawValue(c.card).toStdString());
        const FeedCard card = RowCardFixture::feedCard(model, c.card);
        EXPECT_EQ(card.note(), c.note);
        EXPECT_TRUE(card.rows(6).isEmpty());
        EXPECT_EQ(card.footer(6), std::nullopt);
        // The range does not shrink with the content: an empty card still reports 6 to 6.
        EXPECT_EQ(card.lines().lower, 6);
        EXPECT_EQ(card.lines().upper, 6);
    }
}

TEST_F(FeedCardTest, TheRowCountsRunFromSixToWhatWasReadUpToFourteen)
{
    // The upper bound is held between 6 and 14, and the read itself stops at 40. So 3 items leave
    // it at 6, 10 give 10, and 45 are read as 40 and give 14.
    struct Case {
        int items;
        int upper;
        qsizetype read;
    };
    for (const Case c : {Case{3, 6, 3}, Case{10, 10, 10}, Case{45, 14, 40}}) {
        SCOPED_TRACE(c.items);
        // The fixture is renewed by hand for each case, so no items carry over. The calls stay
        // paired with the test runner's own: its SetUp meets the first TearDown here, and the last
        // SetUp here meets its TearDown.
        TearDown();
        SetUp();
        AppModel &model = start(many(Source::messages, c.items));
        const FeedCard card = RowCardFixture::feedCard(model, HomeCardID::messages);
        EXPECT_EQ(card.items().size(), c.read);
        EXPECT_EQ(card.lines().lower, 6);
        EXPECT_EQ(card.lines().upper, c.upper);
        EXPECT_EQ(card.rows(6).size(), std::min<qsizetype>(c.read, 6)) << "six rows show every item of six or fewer";
    }
}

TEST_F(FeedCardTest, FootersCountWhatIsWaitingBelowTheRows)
{
    // The unread mails stand at positions 0, 2, 3, 20 and 30, so the footer must count by position
    // below the cut. Four rows cover 0 to 3 and leave two unread; 21 rows cover 20 as well and
    // leave one.
    AppModel &model = start(many(Source::mail, 40, {0, 2, 3, 20, 30}) + many(Source::calls, 9) +
                            QList<Item>{newest(Source::messages, 0, true), newest(Source::messages, 1, true)});
    const FeedCard mail = RowCardFixture::feedCard(model, HomeCardID::mail);
    EXPECT_EQ(mail.footer(4), QStringLiteral("2 more unread"));
    EXPECT_EQ(mail.footer(21), QStringLiteral("1 more unread"));
    EXPECT_EQ(mail.footer(31), std::nullopt) << "every unread mail in view";

    const FeedCard calls = RowCardFixture::feedCard(model, HomeCardID::phone);
    // These calls are neither missed nor unread, so the footer falls back to the plain number
    // hidden: 9 less 6 is 3.
    EXPECT_EQ(calls.footer(6), QStringLiteral("3 more"));
    EXPECT_EQ(calls.footer(9), std::nullopt);

    const FeedCard messages = RowCardFixture::feedCard(model, HomeCardID::messages);
    // Both unread messages fit in six rows, so nothing is left to count.
    EXPECT_EQ(messages.footer(6), std::nullopt);
}

TEST_F(FeedCardTest, NewMissedCallsAreCountedEvenWhenAllAreShown)
{
    // Only a call that is both missed and unread counts as new: positions 0 and 3 do, the seen one
    // at 1 and the incoming one at 2 do not.
    QList<Item> calls{newest(Source::calls, 0, true, QStringLiteral("missed")), newest(Source::calls, 1, false, QStringLiteral("missed")),
                      newest(Source::calls, 2, true, QStringLiteral("incoming")), newest(Source::calls, 3, true, QStringLiteral("missed"))};
    AppModel &model = start(calls);
    const FeedCard card = RowCardFixture::feedCard(model, HomeCardID::phone);
    EXPECT_EQ(card.footer(6), QStringLiteral("2 new missed"));
    // With one row, three calls are hidden, yet the count of new missed calls takes the place of
    // "3 more" and does not depend on the rows shown.
    EXPECT_EQ(card.footer(1), QStringLiteral("2 new missed"));
}

TEST_F(FeedCardTest, RowsShowEachAppsItemsTheirOwnWay)
{
    Item message = newest(Source::messages, 0, true);
    Item mail = newest(Source::mail, 0, true);
    // A mail keeps its subject in the title and its sender in the snippet. The row turns them
    // round: sender as title, subject below.
    mail.title = QStringLiteral("Quarterly numbers");
    mail.snippet = QStringLiteral("Ana Lima");
    Item byAddress = newest(Source::mail, 1);
    byAddress.snippet.clear();
    // Without a sender's name the first handle names the row; the second one here must not appear.
    byAddress.handles = {QStringLiteral("ana@example.com"), QStringLiteral("+15550100")};
    Item nobody = newest(Source::mail, 2);
    nobody.snippet.clear();
    Item missedNew = newest(Source::calls, 0, true, QStringLiteral("missed"));
    Item missedSeen = newest(Source::calls, 1, false, QStringLiteral("missed"));
    // The evening before: the row's time reads "Yesterday", and the call sorts last although its k
    // is 1.
    missedSeen.modified = utc(3, 11, 18);
    Item outgoing = newest(Source::calls, 2, true, QStringLiteral("outgoing"));
    // With no modified date the start stands in for it, both for the time shown and for the order,
    // so this call reads 9:00 AM and comes third.
    outgoing.modified = std::nullopt;
    outgoing.start = utc(3, 12, 9);
    Item incoming = newest(Source::calls, 3, false, QStringLiteral("incoming"));
    AppModel &model = start({message, mail, byAddress, nobody, missedNew, missedSeen, outgoing, incoming});

    struct Expected {
        QString title;
        QString sub;
        bool subRed;
        bool strong;
        HomeRow::Lead lead;
        QString trail;
    };
    // Fourteen rows are more than any app has here, so no expected row is cut off.
    const auto rows = [&](HomeCardID id) { return RowCardFixture::feedCard(model, id).rows(14); };
    const auto check = [](const QList<HomeRow> &made, const QList<Expected> &wanted) {
        // An ASSERT inside a lambda returns from the lambda alone. A wrong size ends this check
        // before at() could run past the list, and the next card is still checked.
        ASSERT_EQ(made.size(), wanted.size());
        for (qsizetype k = 0; k < made.size(); ++k) {
            SCOPED_TRACE(k);
            const HomeRow &row = made.at(k);
            const Expected &want = wanted.at(k);
            // The shown title may differ from the stored name: the mail without a sender reads
            // "Untitled" while its dot keeps an empty name.
            EXPECT_EQ(row.shownTitle(), want.title);
            EXPECT_EQ(row.sub, want.sub);
            EXPECT_EQ(row.subRed, want.subRed);
            EXPECT_EQ(row.strong, want.strong);
            EXPECT_TRUE(row.lead == want.lead);
            EXPECT_EQ(row.trail, want.trail);
            EXPECT_FALSE(row.trailRed);
            EXPECT_FALSE(row.clear) << "no feed row can be cleared";
            ASSERT_TRUE(row.item);
            EXPECT_EQ(row.id, row.item->id);
        }
    };
    check(rows(HomeCardID::messages), {{QStringLiteral("Person 0"), QStringLiteral("line 0"), false, true,
                                        HomeRow::PersonDot{QStringLiteral("Person 0"), true}, QStringLiteral("10:00 AM")}});
    check(rows(HomeCardID::mail),
          {{QStringLiteral("Ana Lima"), QStringLiteral("Quarterly numbers"), false, true, HomeRow::PersonDot{QStringLiteral("Ana Lima"), true},
            QStringLiteral("10:00 AM")},
           {QStringLiteral("ana@example.com"), QStringLiteral("Person 1"), false, false, HomeRow::PersonDot{QStringLiteral("ana@example.com"), false},
            QStringLiteral("9:59 AM")},
           {QStringLiteral("Untitled"), QStringLiteral("Person 2"), false, false, HomeRow::PersonDot{QString(), false}, QStringLiteral("9:58 AM")}});
    const QString down = QStringLiteral("phone.arrow.down.left.fill");
    // The order is by time: 10:00, 9:57, 9:00, then yesterday. Missed and incoming calls share an
    // arrow and differ in its red flag. Only the new missed call is strong: the outgoing one is
    // unread too and stays plain.
    check(rows(HomeCardID::phone),
          {{QStringLiteral("Person 0"), QStringLiteral("line 0"), true, true, HomeRow::Symbol{down, true}, QStringLiteral("10:00 AM")},
           {QStringLiteral("Person 3"), QStringLiteral("line 3"), false, false, HomeRow::Symbol{down, false}, QStringLiteral("9:57 AM")},
           {QStringLiteral("Person 2"), QStringLiteral("line 2"), false, false, HomeRow::Symbol{QStringLiteral("phone.arrow.up.right.fill"), false},
            QStringLiteral("9:00 AM")},
           {QStringLiteral("Person 1"), QStringLiteral("line 1"), true, false, HomeRow::Symbol{down, true}, QStringLiteral("Yesterday")}});
}

TEST_F(FeedCardTest, ClickingARowShowsTheItemInItsApp)
{
    AppModel &model = start({newest(Source::calls, 0)});
    const QList<HomeRow> rows = RowCardFixture::feedCard(model, HomeCardID::phone).rows(6);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(rows.first().action);
    // The action is run directly, without a widget, and the recording workspace notes what would
    // have been opened.
    rows.first().action();
    EXPECT_TRUE(workspace.calls.join(QLatin1Char(' ')).contains(bundleID(Source::calls))) << workspace.calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FeedCardTest, TheCardsShowTheirRowsAndFooterInTheFrame)
{
    // Mails 0 and 11 are unread: six rows leave the last one waiting, twelve rows leave none.
    AppModel &model = start(many(Source::mail, 12, {0, 11}) + many(Source::calls, 3) + many(Source::messages, 2));
    for (HomeCardID id : {HomeCardID::mail, HomeCardID::phone, HomeCardID::messages}) {
        SCOPED_TRACE(HomeCards::rawValue(id).toStdString());
        std::unique_ptr<HomeCard> card(HomeCards::make(id, ModelParts::home(model).cards, 400));
        EXPECT_TRUE(card->head().go);
        // The card picks its row count from its height, so it is given the height it reports for
        // six rows at this width.
        card->resize(400, int(card->formHeight(6, 400)));
        card->show();
        spin();
        // This is the number of rows the height allows, not the number filled: it is 6 for the
        // phone card with three calls too.
        EXPECT_EQ(card->rows(), 6);
        const QList<RowCardFixture::ShownRow> shown = RowCardFixture::shownRows(*card);
        const qsizetype expected = id == HomeCardID::mail ? 6 : id == HomeCardID::phone ? 3 : 2;
        ASSERT_EQ(shown.size(), expected);
        // A mail's row is titled by its sender.
        EXPECT_EQ(shown.first().row.title, id == HomeCardID::mail ? QStringLiteral("line 0") : QStringLiteral("Person 0"));
        for (const RowCardFixture::ShownRow &row : shown)
            EXPECT_TRUE(row.visible) << row.row.title.toStdString();
        if (id == HomeCardID::mail) {
            EXPECT_EQ(card->footerText(), QStringLiteral("1 more unread"));
        }
    }

    std::unique_ptr<HomeCard> taller(HomeCards::make(HomeCardID::mail, ModelParts::home(model).cards, 400));
    taller->resize(400, int(taller->formHeight(12, 400)));
    taller->show();
    spin();
    EXPECT_EQ(taller->rows(), 12);
    EXPECT_EQ(RowCardFixture::shownRows(*taller).size(), 12);
    EXPECT_FALSE(taller->footerText());
}

TEST_F(FeedCardTest, ACardWhoseAppIsOffOffersToConnectIt)
{
    // Calendar alone is on, so the Mail card has its note and its connect button to show in place
    // of rows.
    AppModel &model = start({}, {Source::calendar});
    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::mail, ModelParts::home(model).cards, 400));
    card->show();
    auto *text = card->findChild<QLabel *>(QStringLiteral("noteText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Mail is not connected."));
    EXPECT_TRUE(card->findChild<QToolButton *>(QStringLiteral("connectButton")));
    EXPECT_TRUE(RowCardFixture::shownRows(*card).isEmpty());
    EXPECT_FALSE(card->footerText());
}

} // namespace QUILLORY_UNITY_ID
