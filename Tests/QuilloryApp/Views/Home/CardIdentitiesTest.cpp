// What each Home card is called, reads and opens, the icons drawn for it, and the one form a
// dragged card takes.
#include "Model/AlertList.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/CardMimeData.h"
#include "Model/HomeCardInfo.h"
#include "QuilloryApp/Support/ModelSeam.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Holds the virtual clock still at a known moment and makes items whose ages are counted back from
// it, so their order by time does not depend on when the test runs.
class CardIdentities : public PageFixture::Test {
protected:
    CardIdentities() : Test(PageFixture::utcMorning, PageFixture::Start::seeded) {}

    // Unread and changed a minute ago, which is what makes an item count as an alert in the test
    // below. The key serves as the title too.
    Item unread(Source source, const QString &key)
    {
        Item item = ItemFactory::item(source, key, key);
        item.unread = true;
        item.modified = now.adding(-60);
        return item;
    }

    // The age is in seconds; a larger one makes an older document, so the calls below can be read
    // as a list from newest to oldest.
    Item document(Source source, const QString &key, double ago)
    {
        Item item = ItemFactory::item(source, key, key);
        item.modified = now.adding(-ago);
        return item;
    }

    const Date now = instant;
};

// Turns name and bundle id into one string, with "-" for no app, so the table can hold plain text
// and a failure prints something readable.
QString appText(const std::optional<HomeCards::App> &app)
{
    return app ? app->name + QStringLiteral(" ") + app->bundleID : QStringLiteral("-");
}

// Same idea for pages. The source is added just for an app page, since Mail and Photos share that
// kind and differ in nothing else the table could show.
QString paneText(const std::optional<Pane> &pane)
{
    if (!pane)
        return QStringLiteral("-");
    switch (pane->kind) {
    case Pane::Kind::today:
        return QStringLiteral("today");
    case Pane::Kind::stream:
        return QStringLiteral("stream");
    case Pane::Kind::saves:
        return QStringLiteral("saves");
    case Pane::Kind::app:
        return QStringLiteral("app ") + rawValue(pane->source);
    // No row of the table expects this word, so a card that leads to some other kind of page
    // fails.
    default:
        return QStringLiteral("other");
    }
}

} // namespace

// One row for each card, in the order allCases gives them. A "-" means the card has none: Alerts
// and Recent belong to no single app, and Clocks, Alarms and Calculator have an app but no source
// that is read.
TEST(CardIdentity, EachCardHasItsTitleSourceAppAndPage)
{
    const struct {
        HomeCardID card;
        const char *raw, *title, *source, *app, *pane;
    } table[] = {
        {HomeCardID::today, "today", "Today", "calendar", "Calendar com.apple.iCal", "today"},
        {HomeCardID::due, "due", "Due", "reminders", "Reminders com.apple.reminders", "app reminders"},
        {HomeCardID::alerts, "alerts", "Alerts", "-", "-", "-"},
        {HomeCardID::messages, "messages", "Messages", "messages", "Messages com.apple.MobileSMS", "app messages"},
        {HomeCardID::mail, "mail", "Mail", "mail", "Mail com.apple.mail", "app mail"},
        {HomeCardID::phone, "phone", "Phone", "calls", "Phone com.apple.mobilephone", "app calls"},
        {HomeCardID::clocks, "clocks", "Clocks", "-", "Clock com.apple.clock", "-"},
        {HomeCardID::alarms, "alarms", "Alarms & timers", "-", "Clock com.apple.clock", "-"},
        {HomeCardID::calculator, "calculator", "Calculator", "-", "Calculator com.apple.calculator", "-"},
        {HomeCardID::recent, "recent", "Recent", "-", "-", "stream"},
        {HomeCardID::readLater, "readLater", "Read later", "safari", "Safari com.apple.Safari", "saves"},
        {HomeCardID::photos, "photos", "Photos", "photos", "Photos com.apple.Photos", "app photos"},
    };
    // Stops the test here if a card was added or removed, because the loop reads allCases at the
    // table's indexes.
    ASSERT_EQ(HomeCards::allCases().size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        const auto &row = table[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(HomeCards::allCases().at(qsizetype(i)), row.card) << "declaration order";
        EXPECT_EQ(HomeCards::rawValue(row.card), QLatin1String(row.raw));
        // The way back from the raw value, so that writing a card out and reading it in gives the
        // same card.
        EXPECT_EQ(HomeCards::fromRaw(QLatin1String(row.raw)), row.card);
        EXPECT_EQ(HomeCards::title(row.card), QString::fromUtf8(row.title));
        const std::optional<Source> source = HomeCards::source(row.card);
        EXPECT_EQ(source ? rawValue(*source) : QStringLiteral("-"), QLatin1String(row.source));
        EXPECT_EQ(appText(HomeCards::app(row.card)), QLatin1String(row.app));
        EXPECT_EQ(paneText(HomeCards::pane(row.card)), QLatin1String(row.pane));
    }
    // "Today" is the card's title, and "today" its raw value; a title is not accepted in its
    // place.
    EXPECT_EQ(HomeCards::fromRaw(QStringLiteral("Today")), std::nullopt) << "letter case counts";
    EXPECT_EQ(HomeCards::fromRaw(QStringLiteral("readLater")), HomeCardID::readLater);
    // A null string is refused like an unknown name, without falling back to some card.
    EXPECT_EQ(HomeCards::fromRaw(QString()), std::nullopt);
}

// Goes down the steps by which the icons are chosen: the apps of the alerts, then the connected
// apps once the alerts are cleared, then Reminders when nothing is connected.
TEST_F(CardIdentities, AlertsIconsFollowTheAlertsThenTheConnectedApps)
{
    const QString messages = bundleID(Source::messages), mail = bundleID(Source::mail);
    seed({unread(Source::messages, QStringLiteral("m1")), unread(Source::messages, QStringLiteral("m2")),
          unread(Source::mail, QStringLiteral("e1")), unread(Source::messages, QStringLiteral("m3"))});
    auto model = make();
    // Makes sure there really are four alerts, three of them from Messages, so that the two icons
    // below show repeats being folded into one.
    ASSERT_EQ(model->alerts().alerts().size(), 4);
    EXPECT_EQ(HomeCards::icons(HomeCardID::alerts, *model), (QStringList{messages, mail}));

    // No alerts: the connected apps in a fixed order, whatever order they were connected in.
    model->alerts().clear(model->alerts().alerts());
    EXPECT_EQ(HomeCards::icons(HomeCardID::alerts, *model), (QStringList{messages, mail}));
    // Mail is named first and Calendar still comes out first: the order in which sources are given
    // has no effect.
    ModelSeam::setEnabled(*model, {Source::mail, Source::calendar});
    EXPECT_EQ(HomeCards::icons(HomeCardID::alerts, *model), (QStringList{bundleID(Source::calendar), mail}));
    ModelSeam::setEnabled(*model, {});
    // The list is never left empty here, so the card has an icon to draw even with no app
    // connected.
    EXPECT_EQ(HomeCards::icons(HomeCardID::alerts, *model), QStringList{bundleID(Source::reminders)});

    EXPECT_EQ(HomeCards::icons(HomeCardID::mail, *model), QStringList{mail}) << "a card of one app draws that app";
    EXPECT_EQ(HomeCards::icons(HomeCardID::alarms, *model), QStringList{QStringLiteral("com.apple.clock")});
}

// Five documents of four apps. Finder has the two newest and appears once, Notes and Pages follow
// by age, and Word, the oldest, is dropped because three icons are the most.
TEST_F(CardIdentities, RecentIconsFollowTheNewestDocuments)
{
    seed({document(Source::finder, QStringLiteral("/a"), 10), document(Source::finder, QStringLiteral("/b"), 20),
          document(Source::notes, QStringLiteral("n"), 30), document(Source::pages, QStringLiteral("p"), 40),
          document(Source::word, QStringLiteral("w"), 50)});
    auto model = make();
    EXPECT_EQ(HomeCards::icons(HomeCardID::recent, *model),
              (QStringList{bundleID(Source::finder), bundleID(Source::notes), bundleID(Source::pages)}));
    // Calendar holds no documents, so nothing is left to take icons from and the card falls back
    // to Notes.
    ModelSeam::setEnabled(*model, {Source::calendar});
    EXPECT_EQ(HomeCards::icons(HomeCardID::recent, *model), QStringList{bundleID(Source::notes)}) << "no documents";
}

// A drag offers a single format. Without a text or link form, a target that takes just text finds
// nothing to take from a dragged card.
TEST(CardDrag, CarriesTheRawValueAsAJSONStringAndNothingElse)
{
    const CardMimeData data(HomeCardID::today);
    EXPECT_EQ(data.formats(), QStringList{QStringLiteral("com.pemvar.quillory.card")});
    // The quotation marks belong to the payload: it is a JSON string, not the bare word.
    EXPECT_EQ(data.data(QStringLiteral("com.pemvar.quillory.card")), QByteArray("\"today\""));
    EXPECT_FALSE(data.hasText());
    EXPECT_FALSE(data.hasUrls());
    EXPECT_TRUE(data.data(QStringLiteral("text/plain")).isEmpty());
    EXPECT_EQ(CardMimeData::decode(data), HomeCardID::today);
    // Each card must survive the trip through payload and decode, so a new card whose raw value
    // cannot be read back fails here.
    for (HomeCardID card : HomeCards::allCases())
        EXPECT_EQ(CardMimeData::decode(CardMimeData::payload(card)), card);
}

// Whatever is not exactly one JSON string with a known raw value must give no card, and none of it
// may be half accepted.
TEST(CardDrag, OnlyAJSONStringOfARawValueIsACard)
{
    // Bare text, wrong letter case, other JSON shapes, two values, a stray bracket, nothing, an
    // empty string and a missing end quote. The comma and the stray bracket matter to a decoder
    // that wraps the payload in brackets before parsing: "today","due" would then be a well formed
    // array of two.
    for (const char *payload : {"today", "\"Today\"", "[\"today\"]", "{\"card\":\"today\"}", "\"today\",\"due\"", "\"today\"]", "",
                                "\"\"", "\"mail"}) {
        SCOPED_TRACE(payload);
        EXPECT_EQ(CardMimeData::decode(QByteArray(payload)), std::nullopt);
    }
    EXPECT_EQ(CardMimeData::decode(QByteArray(" \"readLater\"\n")), HomeCardID::readLater) << "a JSON decoder takes blanks around";

    // Both the text and the foreign type name a real card, and the second is even a correct
    // payload, so a refusal can come just from the missing card type.
    QMimeData text;
    text.setText(QStringLiteral("mail"));
    text.setData(QStringLiteral("application/x-card"), QByteArray("\"mail\""));
    EXPECT_EQ(CardMimeData::decode(text), std::nullopt) << "only the card type is read";
}

} // namespace QUILLORY_UNITY_ID
