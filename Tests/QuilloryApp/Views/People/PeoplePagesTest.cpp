// The People page and Sam's page in the demo run: what they show, how they look, and the way
// from one to the other in the window.
#include "Model/Navigation.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "QuilloryApp/Views/People/PeopleFixture.h"

#include "Model/DemoState.h"
#include "Views/Main/MainWindow.h"
#include "Views/People/PeopleDump.h"
#include "Views/People/PeoplePage.h"
#include "Views/People/PeopleView.h"
#include "Views/People/PersonPage.h"
#include "Views/People/PersonView.h"
#include "Views/Rows/LongList.h"

#include <QAbstractButton>

namespace QUILLORY_UNITY_ID {

namespace {

using PeoplePages = PageFixture::Test;
using PeopleFixture::peoplePage;
using PeopleFixture::peopleView;
using PeopleFixture::personPage;
using PeopleFixture::personView;

const QString sam = QStringLiteral("contacts:demo-sam");

} // namespace

TEST_F(PeoplePages, ListAndDrawTheDemoPeopleAndSam)
{
    // The data of both pages is compared before any widget is made, so a difference in content
    // shows up apart from one in layout or accessibility.
    expectMatchesReference(dump(peoplePage(*model)), QStringLiteral("people-page.json"));
    expectMatchesReference(dump(personPage(*model, sam)), QStringLiteral("person-page.json"));

    PeopleView people = peopleView(*model);
    // The size is fixed so that the picture and the accessible tree do not depend on a default
    // window size.
    people.resize(760, 640);
    EXPECT_EQ(Screenshot::shoot(people, QStringLiteral("people-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(people), QStringLiteral("people-page.a11y.json"));
    PersonView person = personView(*model, sam);
    person.resize(760, 900);
    EXPECT_EQ(Screenshot::shoot(person, QStringLiteral("person-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(person), QStringLiteral("person-page.a11y.json"));
}

TEST_F(PeoplePages, APersonRowOpensThePersonWhoseButtonsAreRecorded)
{
    MainWindow window(*model, [] {});
    window.show();
    const Driver driver(&window);
    model->navigation().setSelection(Pane{Pane::Kind::people});
    // Navigation only asks for the page; its view is looked up in the window once the page has
    // arrived.
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("People")));
    auto *people = window.findChild<PeopleView *>();
    ASSERT_NE(people, nullptr);
    const QList<ListRow> &rows = people->list().rows();
    // Sam's row is found by id, so the test does not depend on where the demo data places him in
    // the list.
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [](const ListRow &row) { return row.as<PersonRow>() && row.as<PersonRow>()->person.id == sam; });
    ASSERT_NE(row, rows.cend());
    people->list().activate(int(row - rows.cbegin()));
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Sam Rivera")));

    auto *person = window.findChild<PersonView *>();
    ASSERT_NE(person, nullptr);
    for (QAbstractButton *button : person->findChildren<QAbstractButton *>(QStringLiteral("personAction")))
        button->click();
    // The demo machine opens nothing; it records what it was asked to open.
    QStringList expected;
    // The expected list comes from a page made separately from the same model. An action with a
    // link is recorded as "url:" and the link, one without as Sam's own id. Comparing the lists
    // also checks that the buttons stand in the order of the actions.
    const PersonPage page = personPage(*model, sam);
    for (const PersonPage::Action &action : page.actions())
        expected << (action.link ? QStringLiteral("url:") + *action.link : sam);
    EXPECT_EQ(model->demoState().demoOpened, expected);
    // Guards against a hollow match: two empty lists would be equal as well.
    EXPECT_TRUE(expected.contains(QStringLiteral("url:mailto:sam.rivera@example.com")));
}

} // namespace QUILLORY_UNITY_ID
