// The Inbox page's view-model on a small index in UTC: which apps it offers, what it lists and
// in which order, its subtitle, and how the pick follows the segments and the model.
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Inbox/InboxPage.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using PageFixture::utc;

// An item of an Inbox app, `minutes` before noon on 12 March.
Item heard(Source source, const QString &key, int minutes, bool unread = false, const QString &kind = {})
{
    // The key doubles as the title, and the id is the source and the key joined by a colon, as in
    // mail:m299. The tests compare against ids of that form.
    Item item = ItemFactory::item(source, key, key);
    item.snippet = QStringLiteral("about ") + key;
    item.kind = kind;
    item.unread = unread;
    // The offset is in seconds, so a larger number of minutes means an older item: 5 gives 11:55.
    // Tests set the order of their rows through this number alone.
    item.modified = utc(3, 12, 12).adding(-60.0 * minutes);
    return item;
}

// Puts the chosen segment in brackets, so one list comparison checks which segments there are,
// their order and which one is selected.
QStringList labels(const QList<InboxPage::Segment> &segments)
{
    QStringList out;
    for (const InboxPage::Segment &segment : segments)
        out.append(segment.selected ? QStringLiteral("[") + segment.label + QStringLiteral("]") : segment.label);
    return out;
}

// The rows' item ids, in order.
QStringList ids(const InboxPage::Shown &shown)
{
    QStringList out;
    for (const ItemRow &row : shown.rows)
        out.append(row.item.id);
    return out;
}

// The clock stands at the same noon that heard() counts back from, so an item's minutes are also
// its age on the page.
class InboxPageTest : public PageFixture::Test {
protected:
    InboxPageTest() : Test(PageFixture::utcNoon, PageFixture::Start::seeded) {}
};

} // namespace

TEST_F(InboxPageTest, TheConnectedAppsGiveTheSegmentsTheRowsAndTheNotes)
{
    const Item chat = heard(Source::messages, QStringLiteral("chat"), 5);
    const Item oldMail = heard(Source::mail, QStringLiteral("old"), 10);
    const Item newMail = heard(Source::mail, QStringLiteral("new"), 1);
    // The oldest of the three mails, so it can head the list only because unread goes before
    // newest.
    const Item unreadMail = heard(Source::mail, QStringLiteral("unread"), 20, true);
    const Item call = heard(Source::calls, QStringLiteral("call"), 2, false, QStringLiteral("outgoing"));
    const QString plain = QStringLiteral("Messages, mail and calls");
    const QString connect = QStringLiteral("Connect Messages, Mail or Phone and they show up here.");
    // An app that brings items need not be named in connected: the cases with chats, mails or
    // calls leave the set empty and still expect their segments and rows. The set is for apps that
    // are connected without having any item.
    const struct {
        const char *name;
        QList<Item> items;
        QSet<Source> connected;
        QStringList segments;
        QStringList rows;
        std::optional<QString> empty;
        QString subtitle;
    } cases[] = {
        {"nothing connected", {}, {}, {}, {}, connect, plain},
        {"only Notes connected", {}, {Source::notes}, {}, {}, connect, plain},
        {"Mail alone: no filter, unread first", {oldMail, newMail, unreadMail}, {}, {}, {"mail:unread", "mail:new", "mail:old"}, std::nullopt,
         "1 unread"},
        {"Messages and Phone", {chat, call}, {}, {"[All]", "Messages", "Phone"}, {"calls:call", "messages:chat"}, std::nullopt, plain},
        {"all three, newest first", {chat, newMail, call}, {}, {"[All]", "Messages", "Mail", "Phone"}, {"mail:new", "calls:call", "messages:chat"},
         std::nullopt, plain},
        {"Mail connected but empty", {}, {Source::mail}, {}, {}, "Nothing here.", plain},
        {"Mail empty beside Notes", {heard(Source::notes, QStringLiteral("note"), 1)}, {Source::mail}, {}, {}, "Nothing here.", plain},
    };
    for (const auto &test : cases) {
        start(test.items, test.connected);
        // Built after start(), because the page works on the items and sources of the model that
        // start() has just filled.
        const InboxPage page(model->items(), model->sources());
        const InboxPage::Shown shown = page.shown();
        // Segments are expected from two connected Inbox apps upwards. Mail alone gives none, and
        // Notes does not count towards the two.
        EXPECT_EQ(labels(shown.segments), test.segments) << test.name;
        EXPECT_EQ(ids(shown), test.rows) << test.name;
        // Three outcomes are told apart: no note when there are rows, "Nothing here." when an
        // Inbox app is connected but has no items, and the connect note when none of the three
        // apps is connected.
        EXPECT_EQ(shown.empty, test.empty) << test.name;
        EXPECT_EQ(shown.subtitle, test.subtitle) << test.name;
        EXPECT_EQ(shown.detail, std::nullopt) << test.name;
    }
    EXPECT_EQ(InboxPage::title(), QStringLiteral("Inbox"));
}

TEST_F(InboxPageTest, RowsSayWhetherACallWasMissedAndShowTheirOwnTimes)
{
    const Item missed = heard(Source::calls, QStringLiteral("missed"), 1, true, QStringLiteral("missed"));
    const Item answered = heard(Source::calls, QStringLiteral("answered"), 2, false, QStringLiteral("incoming"));
    Item outgoing = heard(Source::calls, QStringLiteral("outgoing"), 3, false, QStringLiteral("outgoing"));
    // Moved to the day before, so its trail turns from a clock time to "Yesterday" and its row
    // drops to the end, behind the mail from 11:55.
    outgoing.modified = utc(3, 11, 9);
    const Item chat = heard(Source::messages, QStringLiteral("chat"), 4);
    const Item mail = heard(Source::mail, QStringLiteral("mail"), 5);
    start({missed, answered, outgoing, chat, mail});
    const InboxPage::Shown shown = InboxPage(model->items(), model->sources()).shown();
    // Stops the test here on a wrong count, since the loop below reads five rows by index.
    ASSERT_EQ(shown.rows.size(), 5);
    const struct {
        QString line;
        QString trail;
    } expected[] = {
        {"Missed call", "11:59 AM"}, {"Call", "11:58 AM"}, {"about chat", "11:56 AM"}, {"about mail", "11:55 AM"}, {"Call", "Yesterday"},
    };
    for (int at = 0; at < 5; ++at) {
        const ItemRow &row = shown.rows.at(at);
        // Calls are worded by their kind, and the incoming and outgoing ones read the same.
        // Messages and mails show their snippet, the "about" text that heard() sets.
        EXPECT_EQ(row.secondLine(), expected[at].line) << row.item.id.toStdString();
        EXPECT_EQ(row.trailText(clock.now()), expected[at].trail) << row.item.id.toStdString();
        EXPECT_FALSE(row.selected);
    }
}

TEST_F(InboxPageTest, TheListHoldsTheNewest300UnreadFirstWhileTheSubtitleCountsEachAppsNewest400)
{
    // The number is the mail's age in minutes, so m0 is the newest, m299 the 300th and m350 the
    // 351st. That places one unread mail just inside the list's 300 and one outside it but within
    // the 400 that are counted.
    QList<Item> mail;
    for (int at = 0; at < 420; ++at)
        mail.append(heard(Source::mail, QStringLiteral("m%1").arg(at), at, at == 299 || at == 350));
    // Past each app's newest 400: counted by nobody.
    mail[410].unread = true;
    // Older than all 420 mails, so it cannot be among the newest 300 of the three apps together,
    // yet it is the newest of its own app and is counted. The missed call below is placed the same
    // way.
    mail.append(heard(Source::messages, QStringLiteral("chat"), 1000, true));
    mail.append(heard(Source::calls, QStringLiteral("missed"), 2000, true, QStringLiteral("missed")));
    start(mail);
    InboxPage page(model->items(), model->sources());
    const InboxPage::Shown shown = page.shown();
    ASSERT_EQ(shown.rows.size(), InboxPage::limit);
    // The cut to the newest 300 comes before unread items are moved up. Sorted the other way
    // round, m350 and the chat would be in the list as well.
    EXPECT_EQ(shown.rows.first().item.id, QStringLiteral("mail:m299")) << "the 300th newest, unread, heads the list";
    EXPECT_EQ(shown.rows.at(1).item.id, QStringLiteral("mail:m0"));
    EXPECT_FALSE(ids(shown).contains(QStringLiteral("mail:m350"))) << "unread, but not among the newest 300";
    EXPECT_FALSE(ids(shown).contains(QStringLiteral("messages:chat")));
    EXPECT_EQ(shown.subtitle, QStringLiteral("4 unread")) << "m299, m350, the chat and the missed call";

    // With a segment chosen, the 300 are taken from that app alone, so the mails no longer crowd
    // out the old call.
    page.choose(Source::calls);
    const InboxPage::Shown calls = page.shown();
    EXPECT_EQ(ids(calls), QStringList{"calls:missed"}) << "the Phone segment lists calls older than the newest 300 of all three";
    EXPECT_EQ(labels(calls.segments), (QStringList{"All", "Messages", "Mail", "[Phone]"}));
    EXPECT_EQ(calls.subtitle, QStringLiteral("4 unread")) << "the filter narrows the list, never the count";
}

TEST_F(InboxPageTest, APickHiddenByASegmentComesBackOnAll)
{
    const Item mail = heard(Source::mail, QStringLiteral("mail"), 1);
    // Its kind is missed but it is not marked unread, so time alone decides the order: the mail is
    // the first row and the call the last.
    const Item call = heard(Source::calls, QStringLiteral("call"), 2, false, QStringLiteral("missed"));
    start({mail, call});
    InboxPage page(model->items(), model->sources());
    page.toggle(mail.id);
    InboxPage::Shown shown = page.shown();
    // The optional must hold an item before the next line reads through it.
    ASSERT_TRUE(shown.detail);
    EXPECT_EQ(shown.detail->id, mail.id);
    EXPECT_TRUE(shown.rows.first().selected);
    EXPECT_FALSE(shown.rows.last().selected);

    page.choose(Source::calls);
    EXPECT_EQ(page.shown().detail, std::nullopt) << "the Phone segment hides the mail and its pane";
    // The pick and the pane are kept apart: picked() still holds the mail while shown() has no
    // detail for it, and that is what lets All bring the pane back.
    EXPECT_EQ(page.picked(), mail.id);
    page.choose(std::nullopt);
    shown = page.shown();
    ASSERT_TRUE(shown.detail) << "All brings the same pane back";
    EXPECT_EQ(shown.detail->id, mail.id);

    // Toggling acts on the id: another id replaces the pick, the same id clears it. close() below
    // clears it without needing an id.
    page.toggle(call.id);
    EXPECT_EQ(page.shown().detail->id, call.id) << "another row moves the pane";
    page.toggle(call.id);
    EXPECT_EQ(page.shown().detail, std::nullopt) << "the picked row again closes it";
    page.toggle(mail.id);
    page.close();
    EXPECT_EQ(page.picked(), std::nullopt);
}

TEST_F(InboxPageTest, APickMadePrivateOrRemovedShowsNoPaneAndIsNotLookedUpElsewhere)
{
    const Item mail = heard(Source::mail, QStringLiteral("mail"), 1);
    start({mail, heard(Source::messages, QStringLiteral("chat"), 2)});
    InboxPage page(model->items(), model->sources());
    page.toggle(mail.id);
    // The page is not told about this. It reads the model anew in each shown(), so the same page
    // object follows the change once spin() has let the pending events run.
    model->privacy().setPrivate(mail, true);
    spin();
    const InboxPage::Shown hidden = page.shown();
    EXPECT_EQ(hidden.detail, std::nullopt);
    EXPECT_EQ(ids(hidden), QStringList{"messages:chat"});
    EXPECT_EQ(page.picked(), mail.id) << "the pick stays for when the item is listed again";

    model->privacy().setPrivate(mail, false);
    spin();
    // The pick was never cleared, so the pane returns without another toggle.
    ASSERT_TRUE(page.shown().detail);

    // The id belongs to an app the Inbox does not list. The detail is sought among the listed rows
    // only, so the pick is accepted but has nothing to show.
    page.toggle(QStringLiteral("notes:elsewhere"));
    EXPECT_EQ(page.shown().detail, std::nullopt) << "an id the list does not hold shows no pane";
}

TEST_F(InboxPageTest, ASegmentWhoseAppIsDisconnectedNarrowsNothing)
{
    const Item chat = heard(Source::messages, QStringLiteral("chat"), 1);
    const Item mail = heard(Source::mail, QStringLiteral("mail"), 2);
    const Item call = heard(Source::calls, QStringLiteral("call"), 3, false, QStringLiteral("incoming"));
    start({chat, mail, call});
    InboxPage page(model->items(), model->sources());
    page.choose(Source::mail);
    EXPECT_EQ(ids(page.shown()), QStringList{"mail:mail"});

    // The set given replaces the enabled apps, so leaving Mail out disconnects it while the page
    // still has Mail chosen.
    ModelSeam::setEnabled(*model, {Source::messages, Source::calls});
    InboxPage::Shown shown = page.shown();
    // All is marked as selected although nobody chose it: a choice whose segment is gone counts as
    // no filter.
    EXPECT_EQ(labels(shown.segments), (QStringList{"[All]", "Messages", "Phone"}));
    EXPECT_EQ(ids(shown), (QStringList{"messages:chat", "calls:call"})) << "not an empty page behind a segment that is gone";

    // Chosen while Phone still has a segment, so the next step checks a choice that outlives the
    // whole filter bar.
    page.choose(Source::calls);
    ModelSeam::setEnabled(*model, {Source::calls});
    shown = page.shown();
    EXPECT_EQ(labels(shown.segments), QStringList()) << "one app left: no filter";
    EXPECT_EQ(ids(shown), QStringList{"calls:call"});

    // The last step down, from one app to none, where the connect note takes the place of the
    // rows.
    ModelSeam::setEnabled(*model, {});
    shown = page.shown();
    EXPECT_EQ(shown.empty, QStringLiteral("Connect Messages, Mail or Phone and they show up here."));
    EXPECT_EQ(shown.subtitle, QStringLiteral("Messages, mail and calls"));
}
} // namespace QUILLORY_UNITY_ID
