#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/DisplayTime.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

using Cards = QList<HomeCardID>;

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
    model->moveHomeCard(HomeCardID::today, HomeCardID::mail);
    EXPECT_EQ(raw(model->homeCards()).mid(0, 5), (QStringList{"due", "alerts", "messages", "mail", "today"})) << "dragged down: after";
    model->moveHomeCard(HomeCardID::photos, HomeCardID::due);
    EXPECT_EQ(raw(model->homeCards()).mid(0, 2), (QStringList{"photos", "due"})) << "dragged up: before";
    model->moveHomeCard(HomeCardID::photos, false);
    EXPECT_EQ(model->homeCards().last(), HomeCardID::photos);
    model->removeHomeCard(HomeCardID::clocks);
    model->removeHomeCard(HomeCardID::alarms);
    model->addHomeCard(HomeCardID::alarms);
    EXPECT_EQ(model->homeCards().last(), HomeCardID::alarms);
    EXPECT_EQ(defaults->textList(QStringLiteral("home.removed")), QStringList{"clocks"});
    EXPECT_EQ(defaults->textList(QStringLiteral("home.cards")), raw(model->homeCards()));

    // Read back: unknown and repeated names drop out, a card never saved joins at the end.
    defaults->set(QStringLiteral("home.cards"), QStringList{"mail", "nosuch", "mail", "today"});
    defaults->set(QStringLiteral("home.removed"), QStringList{"photos", "clocks"});
    const auto again = make();
    EXPECT_EQ(raw(again->homeCards()),
              (QStringList{"mail", "today", "due", "alerts", "messages", "phone", "alarms", "calculator", "recent", "readLater"}));
    again->resetHome();
    EXPECT_EQ(again->homeCards(), HomeCards::allCases());
    EXPECT_EQ(defaults->textList(QStringLiteral("home.removed")), QStringList());

    // Not a list of texts: the standard cards.
    defaults->set(QStringLiteral("home.cards"), QStringLiteral("mail"));
    EXPECT_EQ(make()->homeCards(), HomeCards::allCases());
}

TEST_F(HomeCardsTest, ADemoRunLeavesTheDefaultsFileAsItWas)
{
    seed({});
    defaults->set(QStringLiteral("home.cards"), QStringList{"mail"});
    QFile file(folder + QStringLiteral("/defaults.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const auto model = make({QStringLiteral("--demo")});
    EXPECT_EQ(model->homeCards(), HomeCards::allCases());
    model->moveHomeCard(HomeCardID::mail, true);
    model->removeHomeCard(HomeCardID::today);
    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
} // namespace QUILLORY_UNITY_ID
