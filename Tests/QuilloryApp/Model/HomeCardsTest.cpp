/*
 * Checks the order of the home cards, what is saved of it and how a saved order is read back.
 * Moves, removals and additions go through one model and are compared with the defaults; a second
 * model then reads values planted there. A demo run does neither: it starts from the standard
 * cards and leaves the saved file untouched.
 */
#include "Model/HomeLayout.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/DisplayTime.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using Cards = QList<HomeCardID>;

// Turns cards into their saved names, so an order can be compared with the stored list and read in
// a failure message.
QStringList raw(const Cards &cards)
{
    QStringList texts;
    for (HomeCardID card : cards)
        texts.append(HomeCards::rawValue(card));
    return texts;
}

class HomeCardsTest : public ModelFixture::Test {};

} // namespace

TEST_F(HomeCardsTest, CardsMoveAndAreStoredWithWhatWasRemoved)
{
    seed({});
    const auto model = make();
    model->home().moveHomeCard(HomeCardID::today, HomeCardID::mail);
    EXPECT_EQ(raw(model->home().homeCards()).mid(0, 5), (QStringList{"due", "alerts", "messages", "mail", "today"})) << "dragged down: after";
    model->home().moveHomeCard(HomeCardID::photos, HomeCardID::due);
    EXPECT_EQ(raw(model->home().homeCards()).mid(0, 2), (QStringList{"photos", "due"})) << "dragged up: before";
    // With false in place of a target card, the card goes to the very end.
    model->home().moveHomeCard(HomeCardID::photos, false);
    EXPECT_EQ(model->home().homeCards().last(), HomeCardID::photos);
    model->home().removeHomeCard(HomeCardID::clocks);
    model->home().removeHomeCard(HomeCardID::alarms);
    // A card put back leaves the removed list and joins at the end.
    model->home().addHomeCard(HomeCardID::alarms);
    EXPECT_EQ(model->home().homeCards().last(), HomeCardID::alarms);
    EXPECT_EQ(defaults->textList(QStringLiteral("home.removed")), QStringList{"clocks"});
    EXPECT_EQ(defaults->textList(QStringLiteral("home.cards")), raw(model->home().homeCards()));

    // Read back: unknown and repeated names drop out, a card never saved joins at the end.
    defaults->set(QStringLiteral("home.cards"), QStringList{"mail", "nosuch", "mail", "today"});
    defaults->set(QStringLiteral("home.removed"), QStringList{"photos", "clocks"});
    // The second mail and the unknown name go, which leaves mail and today; the others follow in
    // the standard order, without the removed photos and clocks.
    const auto again = make();
    EXPECT_EQ(raw(again->home().homeCards()),
              (QStringList{"mail", "today", "due", "alerts", "messages", "phone", "alarms", "calculator", "recent", "readLater"}));
    again->home().resetHome();
    EXPECT_EQ(again->home().homeCards(), HomeCards::allCases());
    EXPECT_EQ(defaults->textList(QStringLiteral("home.removed")), QStringList());

    // Not a list of texts: the standard cards.
    defaults->set(QStringLiteral("home.cards"), QStringLiteral("mail"));
    EXPECT_EQ(make()->home().homeCards(), HomeCards::allCases());
}

TEST_F(HomeCardsTest, ADemoRunLeavesTheDefaultsFileAsItWas)
{
    seed({});
    // A saved order that would put mail first, so a demo that read it would show.
    defaults->set(QStringLiteral("home.cards"), QStringList{"mail"});
    QFile file(folder + QStringLiteral("/defaults.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const auto model = make({QStringLiteral("--demo")});
    EXPECT_EQ(model->home().homeCards(), HomeCards::allCases());
    model->home().moveHomeCard(HomeCardID::mail, true);
    model->home().removeHomeCard(HomeCardID::today);
    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
} // namespace QUILLORY_UNITY_ID
