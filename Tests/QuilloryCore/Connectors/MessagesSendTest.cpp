#include "Connectors/Automation.h"
#include "Connectors/MessagesSend.h"
#include "Connectors/ReadError.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MessagesStore.h"
#include "Fixtures/Outbox.h"
#include "Fixtures/Programs.h"

#include "ScriptHost.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

using Message = Fixtures::MessagesStore::Message;
using Outcome = MessagesSend::Outcome;

// The built interpreter, run with the fixture home as its home folder.
struct StandInApps {
    // The interpreter path and HOME hold for the whole process. The old HOME is saved in the
    // initialiser, before the body overwrites it, and the destructor puts it back, so an object
    // must live as long as scripts are run and no longer.
    QByteArray home;
    explicit StandInApps(const QString &fixtureHome) : home(qgetenv("HOME"))
    {
        ScriptHost::setInterpreterPath(Fixtures::scriptInterpreter());
        qputenv("HOME", QFile::encodeName(fixtureHome));
    }
    ~StandInApps()
    {
        qputenv("HOME", home);
        ScriptHost::setInterpreterPath(std::nullopt);
    }
};

} // namespace

TEST(MessagesSend, ScriptTexts)
{
    // The exact sizes pin the wording, so a change to a script has to be made here too. Of these
    // 100 characters, 80 belong to the line checked below.
    EXPECT_EQ(MessagesSend::toChat().size(), 100);
    EXPECT_EQ(MessagesSend::toPerson().size(), 166);
    // Text and target arrive through argv and are not pasted into the script, so quotes in a
    // message need no escaping. The text is item 1 and the chat id item 2, the order in which
    // Automation::run() must be given them.
    EXPECT_EQ(MessagesSend::toChat().split(QLatin1Char('\n'))[1],
              QStringLiteral("tell application \"Messages\" to send (item 1 of argv) to chat id (item 2 of argv)"));
    EXPECT_EQ(MessagesSend::toPerson().split(QLatin1Char('\n')).size(), 6);
    EXPECT_FALSE(MessagesSend::toPerson().endsWith(QLatin1Char('\n')));
}

TEST(MessagesSend, ChatIDOfTheNewestChatWithTheIdentifier)
{
    Fixtures::HomeTree tree;
    EXPECT_EQ(MessagesSend::chatID(QStringLiteral("chat42")), std::nullopt);
    Fixtures::MessagesStore store;
    // Two chats share an identifier, and the one added later has to win.
    store.chat(QStringLiteral("chat42"), QString(), 43, QStringLiteral("iMessage;+;chat42-old"));
    store.chat(QStringLiteral("chat42"), QString(), 43, QStringLiteral("iMessage;+;chat42"));
    store.chat(QStringLiteral("chat7"), QString(), 43, QString());
    EXPECT_EQ(MessagesSend::chatID(QStringLiteral("chat42")), QStringLiteral("iMessage;+;chat42"));
    EXPECT_EQ(MessagesSend::chatID(QStringLiteral("chat9")), std::nullopt);
}

TEST(MessagesSend, DeliveryOutcome)
{
    Fixtures::HomeTree tree;
    const Date since = Date::now();
    const QString ident = QStringLiteral("+15550003333");
    // No store: whether it has the line is not known.
    EXPECT_EQ(MessagesSend::outcome(ident, QStringLiteral("hi"), since), Outcome::unreadable);

    Fixtures::MessagesStore store;
    const qint64 chat = store.chat(ident);
    const qint64 other = store.chat(QStringLiteral("+15550004444"));
    store.message(chat, {.text = QStringLiteral("sent early"), .date = since.adding(-2), .fromMe = true});
    store.message(chat, {.text = QStringLiteral("too early"), .date = since.adding(-4), .fromMe = true});
    // The same text failed first and went through a second later; the pair must read as sent, not
    // failed.
    store.message(chat, {.text = QStringLiteral("twice"), .date = since.adding(1), .fromMe = true, .error = 22});
    store.message(chat, {.text = QStringLiteral("twice"), .date = since.adding(2), .fromMe = true});
    // An error outweighs the sent mark: this row has both and is expected as failed.
    store.message(chat, {.text = QStringLiteral("broken"), .date = since.adding(1), .fromMe = true, .error = 4, .sent = 1});
    store.message(chat, {.text = QStringLiteral("on its way"), .date = since.adding(1), .fromMe = true, .sent = 0});
    store.message(chat, {.body = Fixtures::MessagesStore::archived(QStringLiteral("archived")), .date = since.adding(1), .fromMe = true});
    store.message(chat, {.text = QStringLiteral("theirs"), .date = since.adding(1)});
    store.message(other, {.text = QStringLiteral("elsewhere"), .date = since.adding(1), .fromMe = true});

    // The text is compared without surrounding white space, so "  twice \n" finds "twice". A line
    // by the other side or in another chat gives none, even with the right text and time.
    const struct {
        const char *sent;
        Outcome outcome;
    } cases[] = {
        {"sent early", Outcome::sent},    {"too early", Outcome::none}, {"twice", Outcome::sent},
        {"  twice \n", Outcome::sent},    {"broken", Outcome::failed},  {"on its way", Outcome::waiting},
        {"archived", Outcome::sent},      {"theirs", Outcome::none},    {"elsewhere", Outcome::none},
        {"never sent", Outcome::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessagesSend::outcome(ident, QString::fromUtf8(c.sent), since), c.outcome) << c.sent;
}

TEST(MessagesSend, StoresWithoutDeliveryColumns)
{
    Fixtures::HomeTree tree;
    Fixtures::MessagesStore store({.delivery = false});
    const Date since = Date::now();
    const qint64 chat = store.chat(QStringLiteral("a@b.com"));
    store.message(chat, {.text = QStringLiteral("hello"), .date = since.adding(1), .fromMe = true});
    // No error column can say it failed; no sent column counts it as sent.
    EXPECT_EQ(MessagesSend::outcome(QStringLiteral("a@b.com"), QStringLiteral("hello"), since), Outcome::sent);
}

TEST(MessagesSend, StandInMessagesDeliversAndTheSendReadsBack)
{
    Fixtures::HomeTree tree;
    Fixtures::MessagesStore store;
    const qint64 group = store.chat(QStringLiteral("chat900"), QStringLiteral("Band"), 43, QStringLiteral("iMessage;+;chat900"));
    store.message(group, {.text = QStringLiteral("earlier"), .date = Date::now().adding(-60)});
    StandInApps apps(tree.home());
    // Taken before the first send, so that both scripts' lines fall after it.
    const Date since = Date::now();

    const std::optional<QString> guid = MessagesSend::chatID(QStringLiteral("chat900"));
    ASSERT_TRUE(guid);
    EXPECT_EQ(Automation::run(MessagesSend::toChat(), {QStringLiteral("Rehearsal at 7 \"sharp\""), *guid}), QString());
    EXPECT_EQ(MessagesSend::outcome(QStringLiteral("chat900"), QStringLiteral("Rehearsal at 7 \"sharp\""), since), Outcome::sent);

    // A first message to a person starts the conversation.
    EXPECT_EQ(Automation::run(MessagesSend::toPerson(), {QStringLiteral("Hi Ana"), QStringLiteral("ana@example.com")}), QString());
    // The person had no chat before; the script's run created one, and chatID() finds it by the
    // address.
    EXPECT_EQ(MessagesSend::outcome(QStringLiteral("ana@example.com"), QStringLiteral("Hi Ana"), since), Outcome::sent);
    EXPECT_TRUE(MessagesSend::chatID(QStringLiteral("ana@example.com")));
    EXPECT_EQ(Automation::run(MessagesSend::toPerson(), {QStringLiteral("Again"), QStringLiteral("ana@example.com")}), QString());
    EXPECT_EQ(MessagesSend::outcome(QStringLiteral("ana@example.com"), QStringLiteral("Again"), since), Outcome::sent);

    const QList<QJsonObject> sent = Fixtures::outbox(QStringLiteral("messages-outbox.jsonl"));
    // Three runs so far, logged in order. A send to a chat is logged under "chat" with its id, one
    // to a person under "to" with the address.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], (QJsonObject{{QStringLiteral("chat"), *guid}, {QStringLiteral("text"), QStringLiteral("Rehearsal at 7 \"sharp\"")}}));
    EXPECT_EQ(sent[1], (QJsonObject{{QStringLiteral("to"), QStringLiteral("ana@example.com")}, {QStringLiteral("text"), QStringLiteral("Hi Ana")}}));

    // Messages cannot send to a chat it does not have.
    try {
        Automation::run(MessagesSend::toChat(), {QStringLiteral("lost"), QStringLiteral("iMessage;+;nowhere")});
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Messages got an error: Can't get chat id \"iMessage;+;nowhere\". (-1728)"));
    }
    // The refused send left nothing in the outbox.
    EXPECT_EQ(Fixtures::outbox(QStringLiteral("messages-outbox.jsonl")).size(), 3);
}
} // namespace QUILLORY_UNITY_ID
