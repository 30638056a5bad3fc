// A person's page from a small index: who is not here, the buttons and the links they open, the
// sections and their limits, and an event leaving "Coming up together" as the clock passes its end.
#include "Model/ItemQueries.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Views/People/PeopleFixture.h"

#include "Views/People/PersonPage.h"
#include "Views/People/PersonView.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/Quiet.h"

#include <QAbstractButton>
#include <QLabel>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;
using namespace PeopleFixture;

namespace {

// The handle shared by Ann's contact and her items; it is what ties them together in the tests
// below.
const QString annPhone = QStringLiteral("+14155550100");

// Makes a calendar item whose key is also its title. Start and end may each be missing, which the
// last test uses for an event known only by its end.
Item meeting(const QString &key, std::optional<Date> start, std::optional<Date> end, const QStringList &handles)
{
    Item item = ItemFactory::item(Source::calendar, key, key);
    item.start = start;
    item.end = end;
    item.handles = handles;
    return item;
}

// Each section as its label, its count and the ids of its rows.
QStringList sections(const PersonPage &page)
{
    // The count is printed beside the ids because the two can differ: a long section keeps its
    // full count but holds fewer items.
    QStringList shown;
    for (const PersonPage::Section &section : page.sections())
        shown << section.label + QLatin1Char(' ') + QString::number(section.count) + QStringLiteral(": ") + ItemFactory::ids(section.items).join(QLatin1Char(','));
    return shown;
}

// The headings of the page's list with the number of rows under each.
QStringList headings(const PersonView &view)
{
    QStringList shown;
    int rows = 0;
    // Adds the number of rows gathered so far to the latest heading and starts again from zero.
    // Before the first heading there is nothing to add to, so rows above it are dropped from the
    // count.
    const auto close = [&] {
        if (!shown.isEmpty())
            shown.last() += QLatin1Char(' ') + QString::number(rows);
        rows = 0;
    };
    for (const ListRow &row : view.list().rows()) {
        if (const HeadingRow *heading = row.as<HeadingRow>()) {
            close();
            shown << heading->label;
        } else if (row.actionable()) {
            // Only rows that can be activated count; others in the list are neither headings nor
            // content here.
            ++rows;
        }
    }
    // No heading follows the last section, so its count has to be written here.
    close();
    return shown;
}

QStringList buttons(const QWidget &view)
{
    QStringList titles;
    for (const QAbstractButton *button : view.findChildren<QAbstractButton *>(QStringLiteral("personAction")))
        titles << button->text();
    return titles;
}

using PersonPageTest = PeopleFixture::Test;

} // namespace

TEST_F(PersonPageTest, APersonWhoIsGoneOrKeptPrivateIsNotHere)
{
    seed({contact(QStringLiteral("ann"), QStringLiteral("Ann Lee"), {annPhone}),
          with(Source::messages, QStringLiteral("m"), QStringLiteral("Hi"), now.adding(-60), {annPhone})});
    const auto model = make();
    // Opened while Ann can still be shown, so that the end of the test can watch this same view
    // lose her.
    PersonView view = personView(*model, QStringLiteral("contacts:ann"));
    EXPECT_EQ(view.title(), QStringLiteral("Ann Lee"));

    // The order matters: the second case makes Ann private in the shared model and does not undo
    // it, and the wait for the open view after the loop depends on that change.
    const struct {
        const char *why;
        QString id;
        std::function<void()> before;
    } cases[] = {
        {"not in the index", QStringLiteral("contacts:gone"), [] {}},
        {"kept private", QStringLiteral("contacts:ann"), [&] { model->privacy().setPrivate(*model->items().item(QStringLiteral("contacts:ann")), true); }},
    };
    for (const auto &one : cases) {
        one.before();
        // Made after the step before it, so that the page reads the state the case is about.
        const PersonPage page = personPage(*model, one.id);
        EXPECT_FALSE(page.here()) << one.why;
        EXPECT_EQ(page.title(), QStringLiteral("People")) << one.why;
        EXPECT_EQ(page.subtitle(), QString()) << one.why;
        EXPECT_TRUE(page.sections().isEmpty()) << one.why;
    }
    // The open page turns at the next turn of the event loop; nothing but the note is left.
    ASSERT_TRUE(until([&] { return view.title() == QLatin1String("People"); }));
    ASSERT_NE(view.findChild<Quiet *>(), nullptr);
    EXPECT_EQ(view.findChild<Quiet *>()->text(), QStringLiteral("This person is not here."));
    EXPECT_TRUE(buttons(view).isEmpty());
    EXPECT_TRUE(headings(view).isEmpty());
}

TEST_F(PersonPageTest, ButtonsReachTheHandlesThatFormALink)
{
    const struct {
        QString key;
        QStringList handles;
        bool messaged;
        QStringList actions;
    } cases[] = {
        {QStringLiteral("none"), {}, false, {QStringLiteral("Open in Contacts")}},
        {QStringLiteral("mail"), {QStringLiteral("jo@example.org")}, false, {QStringLiteral("mailto:jo@example.org"), QStringLiteral("Open in Contacts")}},
        // Messages with the address make it worth a message to that address too.
        {QStringLiteral("chat"),
         {QStringLiteral("sam@example.com")},
         true,
         {QStringLiteral("sms:sam@example.com"), QStringLiteral("mailto:sam@example.com"), QStringLiteral("Open in Contacts")}},
        // The first number, though the address comes first.
        {QStringLiteral("both"),
         {QStringLiteral("kim@example.com"), QStringLiteral("+15550100?body=hi"), QStringLiteral("+15550199")},
         false,
         {QStringLiteral("sms:+15550100%3Fbody=hi"), QStringLiteral("mailto:kim@example.com"), QStringLiteral("Open in Contacts")}},
        // A handle can neither add fields to the link nor break it.
        {QStringLiteral("odd"), {QStringLiteral("a@b.c?cc=x")}, false, {QStringLiteral("mailto:a@b.c%3Fcc=x"), QStringLiteral("Open in Contacts")}},
        {QStringLiteral("broken"),
         {QStringLiteral("+1555\a0100"), QStringLiteral("lo@example.com")},
         false,
         {QStringLiteral("mailto:lo@example.com"), QStringLiteral("Open in Contacts")}},
    };
    QList<Item> items;
    for (const auto &one : cases) {
        // The key serves as the name too and gives each case its own contact, so one index holds
        // all cases and each page is found as "contacts:" and the key.
        items << contact(one.key, one.key, one.handles);
        if (one.messaged)
            items << with(Source::messages, one.key, QStringLiteral("Hi"), now.adding(-60), one.handles);
    }
    seed(items);
    const auto model = make();
    for (const auto &one : cases) {
        QStringList actions;
        const PersonPage page = personPage(*model, QStringLiteral("contacts:") + one.key);
        // The Contacts action has no link, so its title stands in for it in the comparison.
        for (const PersonPage::Action &action : page.actions())
            actions << action.link.value_or(action.title);
        EXPECT_EQ(actions, one.actions) << one.key.toStdString();
    }

    PersonView view = personView(*model, QStringLiteral("contacts:both"));
    EXPECT_EQ(buttons(view), (QStringList{QStringLiteral("Message"), QStringLiteral("Mail"), QStringLiteral("Open in Contacts")}));
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>(QStringLiteral("personAction")))
        button->click();
    // The calls are read by position next, so the test must stop if there are not exactly three.
    ASSERT_EQ(workspace.calls.size(), 3);
    EXPECT_EQ(workspace.calls[0], QStringLiteral("url sms:+15550100%3Fbody=hi"));
    EXPECT_EQ(workspace.calls[1], QStringLiteral("url mailto:kim@example.com"));
    EXPECT_TRUE(workspace.calls[2].contains(bundleID(Source::contacts))) << workspace.calls[2].toStdString();
}

TEST_F(PersonPageTest, SectionsFollowTheAppsOrderAndShowTwelveRowsUnderTheFullCount)
{
    QList<Item> items{contact(QStringLiteral("ann"), QStringLiteral("Ann Lee"), {annPhone}, QStringLiteral("Northlight Studio")),
                      with(Source::calls, QStringLiteral("c"), QStringLiteral("Ann Lee"), now.adding(-7200), {annPhone}),
                      with(Source::notes, QStringLiteral("n"), QStringLiteral("Dinner"), now.adding(-1800), {}),
                      meeting(QStringLiteral("before"), now.adding(-86400), now.adding(-82800), {annPhone})};
    // items[2] is the note, so this line depends on the order of the list above. The note has no
    // handles; only the name in its text, in small letters, ties it to Ann.
    items[2].body = QStringLiteral("Booked a table with ann lee for Friday.");
    // Message 0 is one minute old and message 19 twenty minutes, so newest first means counting up
    // from m0.
    for (int at = 0; at < 20; ++at)
        items << with(Source::messages, QStringLiteral("m%1").arg(at), QStringLiteral("Message %1").arg(at), now.adding(-60.0 * (at + 1)), {annPhone});
    seed(items);
    const auto model = make();
    const PersonPage page = personPage(*model, QStringLiteral("contacts:ann"));
    EXPECT_EQ(page.title(), QStringLiteral("Ann Lee"));
    // One call, one note, one meeting and twenty messages make 23; Ann's own contact is not
    // counted.
    EXPECT_EQ(page.subtitle(), QStringLiteral("23 things across your apps"));
    EXPECT_EQ(page.nothing(), std::nullopt);
    // Sections are not sorted by time: the note is half an hour old and still comes before
    // messages from a minute ago. Messages reports all 20 but holds only the newest twelve, m0 to
    // m11.
    EXPECT_EQ(sections(page), (QStringList{QStringLiteral("Together before 1: calendar:before"),
                                           QStringLiteral("Named in Notes 1: notes:n"),
                                           QStringLiteral("Messages 20: messages:m0,messages:m1,messages:m2,messages:m3,messages:m4,messages:m5,"
                                                          "messages:m6,messages:m7,messages:m8,messages:m9,messages:m10,messages:m11"),
                                           QStringLiteral("Calls 1: calls:c")}));
    EXPECT_EQ(page.sections()[0].bundleID, bundleID(Source::calendar));
    EXPECT_TRUE(page.sections()[0].past);
    EXPECT_EQ(page.sections()[2].bundleID, bundleID(Source::messages));

    PersonView view = personView(*model, QStringLiteral("contacts:ann"));
    // The number here is the rows counted in the list, not the section's own count, hence 12 for
    // Messages.
    EXPECT_EQ(headings(view), (QStringList{QStringLiteral("Together before 1"), QStringLiteral("Named in Notes 1"), QStringLiteral("Messages 12"),
                                           QStringLiteral("Calls 1")}));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("personName"))->text(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("personSnippet"))->text(), QStringLiteral("Northlight Studio"));
    // The meeting is the only event in this index, so the first event row must be it. It ended 23
    // hours ago, so it is past and not current, and its row shows the day.
    const auto past = std::find_if(view.list().rows().cbegin(), view.list().rows().cend(), [](const ListRow &row) { return row.as<EventRow>(); });
    ASSERT_NE(past, view.list().rows().cend());
    EXPECT_TRUE(past->as<EventRow>()->past);
    EXPECT_TRUE(past->as<EventRow>()->showDay);
    EXPECT_FALSE(past->as<EventRow>()->current);
}

TEST_F(PersonPageTest, APersonNothingNamesKeepsTheHeadAndTheButtons)
{
    seed({contact(QStringLiteral("zed"), QStringLiteral("Zed"), {})}, {Source::messages});
    const auto model = make();
    const PersonPage page = personPage(*model, QStringLiteral("contacts:zed"));
    EXPECT_TRUE(page.here());
    EXPECT_EQ(page.subtitle(), QStringLiteral("0 things across your apps"));
    // A page without sections still counts as here; the note is what tells it apart from a person
    // who is gone.
    EXPECT_EQ(page.nothing(), QStringLiteral("Nothing in your connected apps mentions Zed yet."));
    EXPECT_TRUE(page.sections().isEmpty());

    PersonView view = personView(*model, QStringLiteral("contacts:zed"));
    // With no handles there is nothing to write to, so only the button that needs no link is left.
    EXPECT_EQ(buttons(view), QStringList{QStringLiteral("Open in Contacts")});
    // A contact without a snippet gets no label at all, rather than an empty one.
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("personSnippet")), nullptr);
    ASSERT_NE(view.findChild<Quiet *>(), nullptr);
    EXPECT_EQ(view.findChild<Quiet *>()->text(), QStringLiteral("Nothing in your connected apps mentions Zed yet."));
}

TEST_F(PersonPageTest, AnEventMovesToTogetherBeforeOnceItHasEnded)
{
    // The end decides which side an event falls on: lunch began half an hour ago but still counts
    // as coming up. Upcoming events go by their start, which puts the one without a start last
    // even though its end is known.
    seed({contact(QStringLiteral("ann"), QStringLiteral("Ann Lee"), {annPhone}),
          // Started half an hour ago, ends in 20 seconds.
          meeting(QStringLiteral("lunch"), now.adding(-1800), now.adding(20), {annPhone}),
          meeting(QStringLiteral("tomorrow"), now.adding(86400), now.adding(90000), {annPhone}),
          // No start: the end says it is still to come, and it goes last.
          meeting(QStringLiteral("someday"), std::nullopt, now.adding(864000), {annPhone}),
          meeting(QStringLiteral("yesterday"), now.adding(-86400), now.adding(-82800), {annPhone})});
    const auto model = make();
    const PersonPage page = personPage(*model, QStringLiteral("contacts:ann"));
    EXPECT_EQ(sections(page), (QStringList{QStringLiteral("Coming up together 3: calendar:lunch,calendar:tomorrow,calendar:someday"),
                                           QStringLiteral("Together before 1: calendar:yesterday")}));
    // The page changes when the first of its upcoming events ends; lunch does so in 20 seconds,
    // long before the others.
    EXPECT_EQ(page.movesAt(), now.adding(20));
    EXPECT_FALSE(page.sections()[0].past);

    PersonView view = personView(*model, QStringLiteral("contacts:ann"));
    EXPECT_EQ(headings(view), (QStringList{QStringLiteral("Coming up together 3"), QStringLiteral("Together before 1")}));
    // The model's clock ticks every 15 seconds from its launch: 5 seconds before the end, and 10 after.
    spin();
    // At 16 seconds only the tick at 15 has come and lunch still has time to run, so the list must
    // not have changed.
    pass(16);
    EXPECT_EQ(headings(view), (QStringList{QStringLiteral("Coming up together 3"), QStringLiteral("Together before 1")}));
    pass(15);
    // 31 seconds have passed by now. Lunch ended at 20, and the tick at 30 is the first one after
    // that, so the open view has moved it.
    EXPECT_EQ(headings(view), (QStringList{QStringLiteral("Coming up together 2"), QStringLiteral("Together before 2")}));
    // A page made now agrees with the view. Past events run from the latest backwards, so lunch
    // goes ahead of yesterday's meeting.
    EXPECT_EQ(sections(personPage(*model, QStringLiteral("contacts:ann")))[1], QStringLiteral("Together before 2: calendar:lunch,calendar:yesterday"));
}

} // namespace QUILLORY_UNITY_ID
