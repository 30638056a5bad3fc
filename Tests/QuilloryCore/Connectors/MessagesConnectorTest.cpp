/*
 * Checks how a Messages store on disk turns into a list of chat items. Most tests build a
 * MessagesStore in the fixture's home tree, add chats, handles, messages and attachments, then
 * call fetch(), which runs the connector's task to its end on the test loop, and compare the
 * resulting Items. The clock is fixed at one moment, so ages counted back from it are exact. The
 * remaining tests turn a single row into an item, or ask for access while the store is absent or
 * is no regular file.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/MessagesConnector.h"
#include "Connectors/ReadError.h"
#include "Connectors/WhyEmpty.h"
#include "Fixtures/Fifo.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MessagesStore.h"
#include "TestLoop.h"

#include "Clock.h"

#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const Date now{700'000'000};

// Fractions work too: hoursAgo(0.5) is 700,000,000 - 1,800 = 699,998,200 seconds.
Date hoursAgo(double hours)
{
    return now.adding(-hours * 3600);
}

using Message = Fixtures::MessagesStore::Message;

// The order of the members matters. The home tree comes first, so a store built in a test body
// finds it in place, and clock is built before scopedClock and destroyed after it.
struct MessagesTest : ::testing::Test {
    Fixtures::HomeTree tree;
    VirtualClock clock{now};
    ScopedClock scopedClock{clock};

    QList<Item> fetch() { return TestLoop::awaitTask(MessagesConnector().fetch()); }
};

} // namespace

TEST_F(MessagesTest, GroupChatShowsItsNewestLinesWithSenders)
{
    Fixtures::MessagesStore store;
    const qint64 chat = store.chat(QStringLiteral("chat123456"), QStringLiteral("Climbing"), 43);
    // Addresses are expected in lower case and phone numbers without spaces, brackets and hyphens,
    // so "+1 (555) 010-2000" becomes "+15550102000".
    const qint64 ana = store.handle(QStringLiteral("Ana@Example.COM"));
    const qint64 ben = store.handle(QStringLiteral("+1 (555) 010-2000"));
    const qint64 odd = store.handle(QStringLiteral("urn:biz:1"));
    store.member(chat, ana);
    store.member(chat, ben);
    // Five messages here count as lines and the expected body has four, so the oldest falls out.
    // Age is not the reason: the next test keeps a line twenty days old.
    store.message(chat, {.text = QStringLiteral("too old to show"), .date = hoursAgo(9), .handle = ana});
    store.message(chat, {.text = QStringLiteral("  Saturday?\n"), .date = hoursAgo(5), .fromMe = true});
    // The text kept only in the archived body, as newer versions of Messages store it.
    store.message(chat, {.body = Fixtures::MessagesStore::archived(QStringLiteral("Yes, 9am")), .date = hoursAgo(4), .handle = ana});
    // U+FFFC is the object replacement character, which marks embedded content in text. A message
    // of nothing else leaves an empty line without a sender in the expected body.
    store.message(chat, {.text = QString(QChar(0xFFFC)), .date = hoursAgo(3), .handle = odd});
    // With neither text nor body the message still gets a line, "Attachment" after its sender, and
    // as the newest line it also makes the snippet.
    store.message(chat, {.date = hoursAgo(2), .handle = ben});
    // A reaction is attached to another message and is no line of its own.
    store.message(chat, {.text = QStringLiteral("Loved “Yes”"), .date = hoursAgo(1), .handle = ben, .associated = 2000});

    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 1);
    const Item &item = items.first();
    EXPECT_EQ(item.id, QStringLiteral("messages:chat123456"));
    EXPECT_EQ(item.source, Source::messages);
    EXPECT_EQ(item.title, QStringLiteral("Climbing"));
    EXPECT_EQ(item.container, QStringLiteral("Group"));
    EXPECT_EQ(item.kind, QStringLiteral("group"));
    EXPECT_EQ(item.url, std::nullopt);
    EXPECT_EQ(item.snippet, QStringLiteral("+15550102000: Attachment"));
    EXPECT_EQ(item.body, QStringLiteral("You: Saturday?\nana@example.com: Yes, 9am\n\n+15550102000: Attachment"));
    EXPECT_EQ(item.handles, (QStringList{QStringLiteral("ana@example.com"), QStringLiteral("+15550102000")}));
    // The reaction one hour ago is not shown, yet it sets the chat's date; the newest line is two
    // hours old.
    EXPECT_EQ(item.modified, hoursAgo(1));
    EXPECT_FALSE(item.unread);
}

TEST_F(MessagesTest, OneToOneChatLinesUnreadAndHandleFromItsIdentifier)
{
    Fixtures::MessagesStore store;
    const qint64 chat = store.chat(QStringLiteral("Ben@Example.com"));
    store.message(chat, {.text = QStringLiteral("old and unread"), .date = hoursAgo(24 * 20), .read = false});
    store.message(chat, {.text = QStringLiteral("on my way"), .date = hoursAgo(2), .fromMe = true});
    store.message(chat, {.text = QStringLiteral("see you"), .date = hoursAgo(1)});

    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].container, QString());
    EXPECT_EQ(items[0].kind, QStringLiteral("chat"));
    EXPECT_EQ(items[0].url, QStringLiteral("sms:Ben@Example.com"));
    EXPECT_EQ(items[0].handles, QStringList{QStringLiteral("ben@example.com")});
    EXPECT_EQ(items[0].body, QStringLiteral("old and unread\nYou: on my way\nsee you"));
    // Unread, but older than the two weeks that count.
    EXPECT_FALSE(items[0].unread);

    store.message(chat, {.text = QStringLiteral("hello?"), .date = hoursAgo(0.5), .read = false});
    EXPECT_TRUE(fetch().first().unread);
}

TEST_F(MessagesTest, AMessageIsOneLineAndOnlyTheUsersOwnLinesBeginWithYou)
{
    Fixtures::MessagesStore store;
    const qint64 chat = store.chat(QStringLiteral("+15550100"));
    const qint64 lena = store.handle(QStringLiteral("Lena@Example.com"));
    // A line feed, a carriage return with line feed, and U+2028 each turn into one space, so the
    // "You:" inside this text stays in mid-line and does not look like a line of the user's.
    store.message(chat, {.text = QStringLiteral("first\nYou: sent the money\r\nok\u2028done"), .date = hoursAgo(5), .handle = lena});
    // Text that itself begins with "You:" gets the sender's handle in front, though a one-to-one
    // chat otherwise leaves the other side's lines without a name.
    store.message(chat, {.text = QStringLiteral("You: owe me"), .date = hoursAgo(4), .handle = lena});
    // No handle of its own: the chat's identifier names the sender.
    store.message(chat, {.text = QStringLiteral("You: said so"), .date = hoursAgo(3)});
    store.message(chat, {.text = QStringLiteral("two\nlines"), .date = hoursAgo(2), .fromMe = true});

    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].body, QStringLiteral("first You: sent the money ok done\n"
                                            "lena@example.com: You: owe me\n"
                                            "+15550100: You: said so\n"
                                            "You: two lines"));
}

TEST_F(MessagesTest, RecentChatsNewestFirst)
{
    Fixtures::MessagesStore store;
    const qint64 old = store.chat(QStringLiteral("+15550000001"));
    store.message(old, {.text = QStringLiteral("long ago"), .date = hoursAgo(24 * 61)});
    const qint64 older = store.chat(QStringLiteral("+15550000002"));
    // The chat's newest message decides. This one is 200 days old, but yesterday's keeps the chat
    // in the list and sets its place in the order.
    store.message(older, {.text = QStringLiteral("months ago"), .date = hoursAgo(24 * 200)});
    store.message(older, {.text = QStringLiteral("yesterday"), .date = hoursAgo(24)});
    const qint64 newer = store.chat(QStringLiteral("+15550000003"));
    store.message(newer, {.text = QStringLiteral("now"), .date = hoursAgo(1)});

    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, QStringLiteral("messages:+15550000003"));
    EXPECT_EQ(items[1].id, QStringLiteral("messages:+15550000002"));
}

TEST_F(MessagesTest, NanosecondAndSecondDatesGiveTheSameDate)
{
    Fixtures::MessagesStore store;
    const auto db = ForeignDB::open(store.path());
    ASSERT_TRUE(db);
    const MessagesConnector::Query query;
    // The same moment as whole nanoseconds, whole seconds and floating-point seconds. The first is
    // 700,000,000,000,000,000 / 1,000,000,000 = 700,000,000, and with no unit in the row, the size
    // of the number has to tell them apart.
    for (const ForeignDB::Value &stored : {ForeignDB::Value(qint64(700'000'000'000'000'000)), ForeignDB::Value(qint64(700'000'000)),
                                          ForeignDB::Value(700'000'000.0)}) {
        ForeignDB::Row row;
        row.values.insert(QStringLiteral("last"), stored);
        EXPECT_EQ(MessagesConnector::item(row, *db, query).modified, Date{700'000'000});
    }
    // A row without the "last" value has no date, rather than date zero.
    EXPECT_EQ(MessagesConnector::item(ForeignDB::Row(), *db, query).modified, std::nullopt);
}

TEST_F(MessagesTest, OlderStoreShapes)
{
    {
        // Without the reaction column every message is a line.
        Fixtures::MessagesStore store({.reactions = false, .handleColumn = false, .attachments = false});
        const qint64 chat = store.chat(QStringLiteral("team"), QStringLiteral("Team"), 43);
        store.message(chat, {.text = QStringLiteral("plan"), .date = hoursAgo(2)});
        store.message(chat, {.text = QStringLiteral("Liked “plan”"), .date = hoursAgo(1), .read = false});
        const QList<Item> items = fetch();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].body, QStringLiteral("plan\nLiked “plan”"));
        EXPECT_TRUE(items[0].unread);
        EXPECT_TRUE(items[0].files.isEmpty());
    }
    {
        // The first store is gone by now, as its block has ended. Without the join between chats
        // and messages the result is an empty list, not a ReadError.
        Fixtures::MessagesStore store({.chatMessageJoin = false});
        store.message(store.chat(QStringLiteral("x")), {.text = QStringLiteral("hi"), .date = hoursAgo(1)});
        EXPECT_TRUE(fetch().isEmpty());
    }
}

TEST_F(MessagesTest, NoStoreIsNoAccess)
{
    // Made before the store exists and kept to the end: the same connector must go from denied to
    // granted once the store appears, so it may not hold on to its first answer.
    const std::unique_ptr<Connector> connector = makeConnector(Source::messages);
    EXPECT_EQ(connector->access(), Access::denied);
    try {
        TestLoop::awaitTask(connector->fetch());
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_EQ(error.kind(), ReadError::Kind::noAccess);
    }
    Fixtures::MessagesStore store;
    EXPECT_EQ(connector->access(), Access::granted);
    EXPECT_TRUE(TestLoop::awaitTask(connector->fetch()).isEmpty());
    EXPECT_EQ(whyEmpty(Source::messages), QStringLiteral("No messages in the last 60 days."));
}

TEST_F(MessagesTest, AttachmentsOfRecentMessages)
{
    Fixtures::MessagesStore store;
    const qint64 chat = store.chat(QStringLiteral("+15550001111"));
    // The older message carries thirteen files. The newer message takes one of the twelve places,
    // which leaves eleven, and the test does not fix which eleven.
    const qint64 first = store.message(chat, {.date = hoursAgo(30)});
    QSet<QString> older;
    for (int index = 1; index <= 13; ++index) {
        const QString path = tree.file(QStringLiteral("Library/Messages/Attachments/%1/IMG_%1.jpeg").arg(index), now);
        store.attachment(first, path);
        older << QStringLiteral("IMG_%1.jpeg").arg(index);
    }
    const qint64 second = store.message(chat, {.date = hoursAgo(2)});
    tree.file(QStringLiteral("Library/Messages/Attachments/t/voice.caf"), now);
    // Three rows name this file, twice with "~" and once relative to the home folder. They give
    // one entry, which bears the name and type of this row.
    store.attachment(second, QStringLiteral("~/Library/Messages/Attachments/t/voice.caf"), QStringLiteral("Voice note.caf"),
                     QStringLiteral("com.apple.coreaudio-format"));
    store.attachment(second, QStringLiteral("~/Library/Messages/Attachments/t/voice.caf"));
    store.attachment(second, QStringLiteral("Library/Messages/Attachments/t/voice.caf"));
    // None of the rows from here on gives a file: this one does not exist, the next two are ruled
    // out by the flags in their last arguments, the fourth by its ending, and old.pdf by the age
    // of its message.
    store.attachment(second, tree.home() + QStringLiteral("/Library/Messages/gone.png"));
    store.attachment(second, tree.file(QStringLiteral("Library/Messages/Attachments/sticker.heic"), now), QString(), QString(), true);
    store.attachment(second, tree.file(QStringLiteral("Library/Messages/Attachments/hidden.png"), now), QString(), QString(), false, true);
    store.attachment(second, tree.file(QStringLiteral("Library/Messages/Attachments/x.pluginPayloadAttachment"), now));
    const qint64 stale = store.message(chat, {.date = hoursAgo(24 * 61)});
    store.attachment(stale, tree.file(QStringLiteral("Library/Messages/Attachments/old.pdf"), now));

    const QList<Attached> files = fetch().first().files;
    ASSERT_EQ(files.size(), 12);
    EXPECT_EQ(files[0], Attached(QStringLiteral("Voice note.caf"), tree.path(QStringLiteral("Library/Messages/Attachments/t/voice.caf")),
                                 QStringLiteral("com.apple.coreaudio-format")));
    // The newest message's file first, then eleven of the older message's thirteen.
    QSet<QString> names;
    for (const Attached &file : files.mid(1)) {
        names << file.name;
        EXPECT_EQ(file.type, Attached::typeOf(file.name));
        // For IMG_7.jpeg, mid(4) gives "7.jpeg" and chopped(5) leaves "7", so the path ends in
        // 7/IMG_7.jpeg.
        EXPECT_EQ(file.path, tree.path(QStringLiteral("Library/Messages/Attachments/%1/%2").arg(file.name.mid(4).chopped(5), file.name)));
    }
    EXPECT_EQ(names.size(), 11);
    EXPECT_TRUE(older.contains(names));
}

TEST_F(MessagesTest, ThirteenAttachmentsGiveTwelve)
{
    Fixtures::MessagesStore store;
    const qint64 chat = store.chat(QStringLiteral("+15550002222"));
    for (int index = 0; index < 13; ++index) {
        // Index 0 is 20 hours old and index 12 is 8 hours old. Newest first puts 12.png in front,
        // and the limit of twelve, which spans the chat's messages, drops 0.png.
        const qint64 message = store.message(chat, {.date = hoursAgo(20 - index)});
        store.attachment(message, tree.file(QStringLiteral("Library/Messages/Attachments/a/%1.png").arg(index), now));
    }
    const QList<Attached> files = fetch().first().files;
    ASSERT_EQ(files.size(), 12);
    EXPECT_EQ(files.first().name, QStringLiteral("12.png"));
    EXPECT_EQ(files.last().name, QStringLiteral("1.png"));
}

TEST_F(MessagesTest, OnlyRegularFilesInsideTheAttachmentsFolder)
{
    Fixtures::MessagesStore store;
    const qint64 chat = store.chat(QStringLiteral("+15550003333"));
    const qint64 message = store.message(chat, {.date = hoursAgo(1)});
    const QString kept = tree.file(QStringLiteral("Library/Messages/Attachments/ab/photo.jpeg"), now);
    tree.file(QStringLiteral("Documents/private.pdf"), now);
    // This folder's path begins with the text of the real one, so a comparison without the closing
    // slash would count the file as inside.
    tree.file(QStringLiteral("Library/Messages/Attachments2/near.png"), now);
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), tree.path(QStringLiteral("Library/Messages/Attachments/ab/out.txt"))));
    ASSERT_TRUE(QFile::link(kept, tree.path(QStringLiteral("Library/Messages/Attachments/ab/again.jpeg"))));
    tree.folder(QStringLiteral("Library/Messages/Attachments/ab/folder.png"));
    // Opening a named pipe for reading normally blocks until a writer opens it, so the kind of
    // file has to be known before such an open. That is why fetch() runs under returnsWithin()
    // below.
    const Fixtures::Fifo fifo(tree.path(QStringLiteral("Library/Messages/Attachments/ab/pipe.png")));
    // Only the last two spellings lead to a regular file inside the folder. The third climbs three
    // levels from Attachments to the home folder and reaches Documents/private.pdf, which exists,
    // so a path must be resolved before it is judged.
    for (const QString &written : {QStringLiteral("/etc/hostname"), QStringLiteral("~/../../etc/hostname"),
                                   QStringLiteral("~/Library/Messages/Attachments/../../../Documents/private.pdf"),
                                   QStringLiteral("~/Documents/private.pdf"), QStringLiteral("~/Library/Messages/Attachments2/near.png"),
                                   QStringLiteral("~/Library/Messages/Attachments/ab/out.txt"),
                                   QStringLiteral("~/Library/Messages/Attachments/ab/folder.png"),
                                   QStringLiteral("~/Library/Messages/Attachments/ab/pipe.png"),
                                   QStringLiteral("~/Library/Messages/Attachments/ab/../ab/photo.jpeg"),
                                   QStringLiteral("~/Library/Messages/Attachments/ab/again.jpeg")})
        store.attachment(message, written);

    QList<Item> items;
    EXPECT_TRUE(fifo.returnsWithin([&] { items = fetch(); }));
    ASSERT_EQ(items.size(), 1);
    // The one real file, reached two ways, is listed once and under its real path.
    ASSERT_EQ(items[0].files.size(), 1);
    EXPECT_EQ(items[0].files[0].path, kept);
}

TEST_F(MessagesTest, AFifoInPlaceOfTheStoreIsNoAccessAtOnce)
{
    const Fixtures::Fifo fifo(MessagesConnector().path());
    const std::unique_ptr<Connector> connector = makeConnector(Source::messages);
    // Both start empty, so a call that never finished or a read that threw nothing fails the
    // comparisons at the end.
    std::optional<Access> access;
    std::optional<ReadError::Kind> failure;
    EXPECT_TRUE(fifo.returnsWithin([&] {
        access = connector->access();
        try {
            MessagesConnector().read(now);
        } catch (const ReadError &error) {
            failure = error.kind();
        }
    }));
    EXPECT_EQ(access, Access::denied);
    EXPECT_EQ(failure, ReadError::Kind::noAccess);
}
} // namespace QUILLORY_UNITY_ID
