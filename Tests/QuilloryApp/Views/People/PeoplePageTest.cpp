// The People page from a small index: who is listed and in what order, the trails, and what it
// says with nobody to list.
#include "Model/Navigation.h"
#include "QuilloryApp/Views/People/PeopleFixture.h"

#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/People/PeoplePage.h"
#include "Views/People/PeopleView.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/Quiet.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;
using namespace PeopleFixture;

namespace {

using PeoplePageTest = PeopleFixture::Test;

} // namespace

TEST_F(PeoplePageTest, TheTrailCountsTheItemsAndNamesTheLastTime)
{
    // Only a count of 1 takes the singular. Without a last time the separator stays, with nothing
    // after it. The instant of these tests is 9:30 AM on March 12, so 11:50 PM on March 11 is
    // under ten hours back and still reads "Yesterday", while March 9 is far enough back to be
    // given as a date.
    const struct {
        int count;
        std::optional<Date> last;
        QString trail;
    } cases[] = {
        {1, moment.on(3, 12, 8, 5), QStringLiteral("1 item · 8:05 AM")},
        {0, std::nullopt, QStringLiteral("0 items · ")},
        {2, std::nullopt, QStringLiteral("2 items · ")},
        // Yesterday by the calendar, though less than a day ago.
        {3, moment.on(3, 11, 23, 50), QStringLiteral("3 items · Yesterday")},
        {4, moment.on(3, 9, 12), QStringLiteral("4 items · Mar 9")},
        // Just past midnight is still today.
        {12, moment.on(3, 12, 0, 1), QStringLiteral("12 items · 12:01 AM")},
    };
    const auto model = make();
    for (const auto &one : cases)
        EXPECT_EQ(PeoplePage::trail(one.count, one.last, now), one.trail) << one.trail.toStdString();
}

TEST_F(PeoplePageTest, PeopleAreListedMostRecentFirstAndOpenTheirPage)
{
    // Items belong to a contact through a shared handle: Ann by her number, Bo by his address.
    // Nothing carries Cy's address, so Cy must not be listed. Bo's two mails are 24 and 25 hours
    // old, both on the day before, and make one row with a count of 2.
    seed({contact(QStringLiteral("ann"), QStringLiteral("Ann Lee"), {QStringLiteral("+14155550100")}),
          contact(QStringLiteral("bo"), QStringLiteral("Bo Diaz"), {QStringLiteral("bo@example.com")}),
          contact(QStringLiteral("cy"), QStringLiteral("Cy Moss"), {QStringLiteral("cy@example.com")}),
          with(Source::messages, QStringLiteral("ann"), QStringLiteral("Lunch?"), now.adding(-600), {QStringLiteral("+14155550100")}),
          with(Source::mail, QStringLiteral("bo1"), QStringLiteral("Plans"), now.adding(-86400), {QStringLiteral("bo@example.com")}),
          with(Source::mail, QStringLiteral("bo2"), QStringLiteral("Re: Plans"), now.adding(-90000), {QStringLiteral("bo@example.com")})});
    const auto model = make();
    const PeoplePage page = peoplePage(*model);
    EXPECT_EQ(page.quiet(), std::nullopt);
    QStringList shown;
    for (const PersonRow &row : page.rows())
        shown << row.name() + QStringLiteral(": ") + row.trail.value_or(QStringLiteral("none"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Ann Lee: 1 item · 9:20 AM"), QStringLiteral("Bo Diaz: 2 items · Yesterday")}))
        << "no one without a recent item is listed";

    PeopleView view = peopleView(*model);
    EXPECT_EQ(view.title(), QStringLiteral("People"));
    EXPECT_EQ(view.subtitle(), QStringLiteral("Who you talk to, most recent first"));
    const QList<ListRow> &rows = view.list().rows();
    // Searches by id over all rows, since the list may hold rows that are not people;
    // as<PersonRow>() is null for those and has to be tested before use. The position found counts
    // every kind of row, which is what activate() is given below.
    const auto bo = std::find_if(rows.cbegin(), rows.cend(), [](const ListRow &row) {
        return row.as<PersonRow>() && row.as<PersonRow>()->person.id == QLatin1String("contacts:bo");
    });
    ASSERT_NE(bo, rows.cend());
    // A search is set first, so that the last check can tell that opening a person clears it.
    model->navigation().setSearch(QStringLiteral("plans"));
    view.list().activate(int(bo - rows.cbegin()));
    EXPECT_EQ(model->navigation().selection(), Pane::person(QStringLiteral("contacts:bo")));
    EXPECT_EQ(model->navigation().search(), QString());
}

TEST_F(PeoplePageTest, WithNobodyToListThePageSaysWhatToConnect)
{
    // Two reasons for an empty page at once: Ann is a contact but no item carries her number, and
    // the message comes from a number that belongs to no contact.
    seed({contact(QStringLiteral("ann"), QStringLiteral("Ann Lee"), {QStringLiteral("+14155550100")}),
          with(Source::messages, QStringLiteral("kai"), QStringLiteral("Mix"), now.adding(-600), {QStringLiteral("+14155550131")})});
    const auto model = make();
    const QString connectApps = QStringLiteral("Connect Messages, Mail, Phone or Calendar and the people you talk to show up here.");
    EXPECT_TRUE(peoplePage(*model).rows().isEmpty());
    EXPECT_EQ(peoplePage(*model).quiet(), connectApps);

    PeopleView view = peopleView(*model);
    ASSERT_NE(view.findChild<Quiet *>(), nullptr);
    EXPECT_EQ(view.findChild<Quiet *>()->text(), connectApps);

    // Disconnecting Contacts puts the note right at the next turn of the event loop.
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::contacts});
    // A page made now reads the new state at once, while the open view catches up later and has to
    // be waited for.
    EXPECT_EQ(peoplePage(*model).quiet(), QStringLiteral("Connect Contacts to put names to people."));
    EXPECT_TRUE(until([&] {
        // The note is looked up afresh on each try and may be null, so the wait also holds if the
        // view replaces the widget while it updates.
        const Quiet *quiet = view.findChild<Quiet *>();
        return quiet && quiet->text() == QLatin1String("Connect Contacts to put names to people.");
    }));
}

} // namespace QUILLORY_UNITY_ID
