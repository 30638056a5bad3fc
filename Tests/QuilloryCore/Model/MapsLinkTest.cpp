#include "Model/JournalShare.h"
#include "Model/Item.h"
#include "Model/MapsLink.h"

#include "ShareServices.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(MapsLinkTest, Place)
{
    // Lines are trimmed, blank ones dropped and the rest joined with ", ". The length limit lies
    // between 300, accepted, and 301, refused. Literals are split after \x0B and \x0C because a
    // following D or E would be read as another hex digit.
    const struct {
        QString location;
        std::optional<QString> place;
    } cases[] = {
        {" \tCafé Luna\t \r\n 12 Harbour Street \n\n", QString("Café Luna, 12 Harbour Street")},
        {"A\u2028B\u2029C\x0B" "D\x0C" "E\u0085F", QString("A, B, C, D, E, F")},
        {"Zoom", std::nullopt},
        {"TBD", std::nullopt},
        {"n/a", std::nullopt},
        {"Zoom Meeting room 4", std::nullopt},
        {"Teams room", QString("Teams room")},
        {"https://example.com/room", std::nullopt},
        {"www.example.com", std::nullopt},
        {"sam@example.com", std::nullopt},
        {"Room 2 (see meet.google.com/abc)", std::nullopt},
        {"+1 555-123-4567", std::nullopt},
        {"10:30", std::nullopt},
        {"221B Baker Street", QString("221B Baker Street")},
        {"X", std::nullopt},
        {" \n ", std::nullopt},
        {QString(301, 'a'), std::nullopt},
        {QString(300, 'a'), QString(300, 'a')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MapsLink::place(c.location), c.place) << c.location.toStdString();
}

TEST(MapsLinkTest, Url)
{
    // The query is UTF-8 before it is escaped: é becomes the two bytes C3 A9.
    EXPECT_EQ(MapsLink::url("Café, 1"), "maps://?q=Caf%C3%A9%2C%201");
    EXPECT_EQ(MapsLink::url("a-b.c_d~e/f&g"), "maps://?q=a-b.c_d~e%2Ff%26g");
    // Text that place() refuses gives no link either.
    EXPECT_EQ(MapsLink::url("Zoom"), std::nullopt);
}

TEST(MapsLinkTest, OnlyEventsHaveAPlace)
{
    Item item;
    item.snippet = QStringLiteral("Smile Dental, 3rd St");
    for (const Source source : {Source::notes, Source::mail, Source::reminders}) {
        item.source = source;
        EXPECT_EQ(MapsLink::of(item), std::nullopt) << int(source);
    }
    item.source = Source::calendar;
    EXPECT_EQ(MapsLink::of(item), QStringLiteral("maps://?q=Smile%20Dental%2C%203rd%20St"));
}

TEST(JournalShareTest, WithoutJournalNothingIsTaken)
{
    EXPECT_FALSE(JournalShare::takes("Walked by the sea"));
    EXPECT_FALSE(JournalShare::share("Walked by the sea"));
}

TEST(JournalShareTest, HandsTheTextToJournalsService)
{
    RecordingShareServices services;
    services.add(QString(JournalShare::service),
                 [](const QVariantList &items) { return !items.value(0).toString().isEmpty(); });
    // Declared after services, so it is destroyed before the object it refers to.
    ScopedShareServices scope(services);

    EXPECT_TRUE(JournalShare::takes("Walked by the sea"));
    EXPECT_TRUE(services.handed().isEmpty());
    EXPECT_TRUE(JournalShare::share("Walked by the sea"));
    EXPECT_FALSE(JournalShare::share(""));
    // Two shares were tried, but the empty text must leave no record.
    ASSERT_EQ(services.handed().size(), 1);
    EXPECT_EQ(services.handed()[0].service, JournalShare::service);
    EXPECT_EQ(services.handed()[0].items, QVariantList{QString("Walked by the sea")});
}
} // namespace QUILLORY_UNITY_ID
