/*
 * Answering a mail from its item is covered from the arguments to the recorded reply. args turns
 * an item into row, subject, address and mode, and script() is the text that takes them. link and
 * fallback build the message: and mailto: addresses, and refuse input that would make a broken or
 * altered one. The last test runs the script through Automation against a MailStore, then reads
 * the outbox to see which calls left a reply.
 */
#include "Connectors/Automation.h"
#include "Connectors/MailReply.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MailStore.h"
#include "Fixtures/Programs.h"

#include "ScriptHost.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

Item mailItem(const QString &id, const QString &title, const QStringList &handles)
{
    return Item{.id = id, .source = Source::mail, .title = title, .handles = handles};
}

} // namespace

// Pins the script's exact length, so a change of one character must be made here too. Lines count
// from 0, and "end run" at 38 of 39 means no newline follows it.
TEST(MailReply, ScriptText)
{
    const QString script = MailReply::script();
    EXPECT_EQ(script.size(), 977);
    const QStringList lines = script.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 39);
    EXPECT_EQ(lines[9], QStringLiteral("set hits to (messages of inbox whose id is n)"));
    EXPECT_EQ(lines[28], QStringLiteral("if mode is \"show\" then return \"mid:\" & (message id of m)"));
    EXPECT_EQ(lines[38], QStringLiteral("end run"));
}

TEST(MailReply, ModesAndRowIDs)
{
    EXPECT_EQ(MailReply::allCases(), (QList<MailReply::Mode>{MailReply::Mode::show, MailReply::Mode::reply, MailReply::Mode::all}));
    for (const MailReply::Mode mode : MailReply::allCases())
        EXPECT_EQ(MailReply::fromRaw(MailReply::rawValue(mode)), mode);
    // Raw values are matched with their case: the mode is "reply", not "Reply".
    EXPECT_EQ(MailReply::fromRaw(QStringLiteral("Reply")), std::nullopt);

    // A sign is allowed, but spaces, trailing letters and a sign alone are not. The last number is
    // too large for 64 bits (the limit is 9223372036854775807) and gives nothing instead of a
    // wrong row.
    const struct {
        const char *id;
        std::optional<qint64> row;
    } cases[] = {{"mail:42", 42},      {"mail:+7", 7},      {"mail:-3", -3},    {"mail:", std::nullopt},
                 {"mail:12a", std::nullopt}, {"mail: 12", std::nullopt}, {"mail:+", std::nullopt},
                 {"messages:42", std::nullopt}, {"mail:99999999999999999999", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(MailReply::rowID(QLatin1String(c.id)), c.row) << c.id;
}

TEST(MailReply, Arguments)
{
    // The phone number comes first but is passed over, as the script compares mail addresses.
    EXPECT_EQ(MailReply::args(mailItem(QStringLiteral("mail:42"), QStringLiteral("Plans"),
                                       {QStringLiteral("+15550001111"), QStringLiteral("ana@example.com")}),
                              MailReply::Mode::all),
              (QStringList{QStringLiteral("42"), QStringLiteral("Plans"), QStringLiteral("ana@example.com"), QStringLiteral("all")}));
    // No subject to test, no address to test.
    EXPECT_EQ(MailReply::args(mailItem(QStringLiteral("mail:+7"), QStringLiteral("No subject"), {QStringLiteral("+15550001111")}),
                              MailReply::Mode::show),
              (QStringList{QStringLiteral("7"), QString(), QString(), QStringLiteral("show")}));
    EXPECT_EQ(MailReply::args(mailItem(QStringLiteral("mail:"), QStringLiteral("x"), {}), MailReply::Mode::reply), std::nullopt);
    EXPECT_EQ(MailReply::args(mailItem(QStringLiteral("mail:4x"), QStringLiteral("x"), {}), MailReply::Mode::reply), std::nullopt);
    Item other = mailItem(QStringLiteral("mail:4"), QStringLiteral("x"), {});
    // The identifier alone would pass; the source has to be mail as well.
    other.source = Source::messages;
    EXPECT_EQ(MailReply::args(other, MailReply::Mode::reply), std::nullopt);
}

TEST(MailReply, MessageLinks)
{
    // Outer spaces and angle brackets are removed first, then the brackets are put back as %3C and
    // %3E, so both spellings of an id give one link. A space inside, or nothing left between the
    // brackets, gives no link.
    const struct {
        const char *id;
        std::optional<QString> link;
    } cases[] = {
        {"abc.123@mail.example.com", QStringLiteral("message://%3Cabc.123@mail.example.com%3E")},
        {"  <abc.123@mail.example.com>\n", QStringLiteral("message://%3Cabc.123@mail.example.com%3E")},
        {"a+b/c=d@x", QStringLiteral("message://%3Ca%2Bb%2Fc%3Dd@x%3E")},
        {"ü_1-2@x", QStringLiteral("message://%3Cü_1-2@x%3E")},
        {"a b@x", std::nullopt},
        {"<>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MailReply::link(QString::fromUtf8(c.id)), c.link) << c.id;
}

TEST(MailReply, FallbackLinks)
{
    // "Re: " is added unless the subject has it in some case, so "RE: Lunch" stays as it is. A
    // blank subject or "No subject" leaves the field out. A percent sign is itself encoded: %40
    // becomes %2540 and can't turn into a second @. Addresses with ?, &, #, inner spaces or
    // control characters, or with no @, give no link.
    const struct {
        const char *address;
        const char *subject;
        std::optional<QString> link;
    } cases[] = {
        {"ana@example.com", "Lunch: Friday", QStringLiteral("mailto:ana@example.com?subject=Re%3A%20Lunch%3A%20Friday")},
        {" ana@example.com\t", "RE: Lunch", QStringLiteral("mailto:ana@example.com?subject=RE%3A%20Lunch")},
        {"ana@example.com", "No subject", QStringLiteral("mailto:ana@example.com")},
        {"ana@example.com", "  ", QStringLiteral("mailto:ana@example.com")},
        {"ana+list@example.com", "a/b", QStringLiteral("mailto:ana+list@example.com?subject=Re%3A%20a%2Fb")},
        // Characters that would change the link are encoded, not passed on.
        {"ana%40x@example.com", "", QStringLiteral("mailto:ana%2540x@example.com")},
        {"ana/../x@example.com", "", QStringLiteral("mailto:ana%2F..%2Fx@example.com")},
        {"ana@example.com?cc=b@x", "", std::nullopt},
        {"ana@example.com&x", "", std::nullopt},
        {"ana@example.com#x", "", std::nullopt},
        {"ana @example.com", "", std::nullopt},
        {"ana@exa\nmple.com", "", std::nullopt},
        {"ana@exa\x01mple.com", "", std::nullopt},
        {"ana@exa\x7fmple.com", "", std::nullopt},
        {"no-at-sign", "", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MailReply::fallback(QString::fromUtf8(c.address), QString::fromUtf8(c.subject)), c.link) << c.address;
}

TEST(MailReply, StandInMailFindsTheMessageAndRecordsTheReply)
{
    Fixtures::HomeTree tree;
    Fixtures::MailStore store;
    const qint64 inbox = store.mailbox(QStringLiteral("imap://ACC/INBOX"));
    const qint64 archive = store.mailbox(QStringLiteral("imap://ACC/Archive"));
    const qint64 row = store.message({.subject = QStringLiteral("Budget review"), .address = QStringLiteral("ana@example.com"),
                                      .sender = QStringLiteral("Ana Lima"), .received = Date::now(), .mailbox = inbox,
                                      .messageID = QStringLiteral("r2d2.42@mail.example.com")});
    const qint64 filed = store.message({.subject = QStringLiteral("Filed"), .received = Date::now(), .mailbox = archive});

    // Kept so that it can be put back below. The checks in between are EXPECTs, which go on after
    // a failure, so HOME and the interpreter are restored even then.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(tree.home()));
    ScriptHost::setInterpreterPath(Fixtures::scriptInterpreter());
    auto run = [](const QStringList &arguments) { return Automation::run(MailReply::script(), arguments); };
    const Item item = mailItem(QStringLiteral("mail:%1").arg(row), QStringLiteral("Budget review"), {QStringLiteral("ana@example.com")});

    // Taking the value without a check is fine here: the item is from mail and its id holds a real
    // row.
    const QString shown = run(*MailReply::args(item, MailReply::Mode::show));
    EXPECT_EQ(shown, QStringLiteral("mid:r2d2.42@mail.example.com"));
    // mid(4) drops the "mid:" in front, leaving the bare message id.
    EXPECT_EQ(MailReply::link(shown.mid(4)), QStringLiteral("message://%3Cr2d2.42@mail.example.com%3E"));
    EXPECT_EQ(run(*MailReply::args(item, MailReply::Mode::reply)), QStringLiteral("ok"));
    // Part of the subject in another case is enough to match, and an empty address is not
    // compared.
    EXPECT_EQ(run({QString::number(row), QStringLiteral("budget"), QString(), QStringLiteral("all")}), QStringLiteral("ok"));
    // "other" means the row was found but its subject, or its sender in the next call, is not the
    // one expected. "none" means there is no such row in the inbox.
    EXPECT_EQ(run({QString::number(row), QStringLiteral("Invoice"), QString(), QStringLiteral("reply")}), QStringLiteral("other"));
    EXPECT_EQ(run({QString::number(row), QString(), QStringLiteral("ben@example.com"), QStringLiteral("reply")}), QStringLiteral("other"));
    // This row exists, but in the archive, and the script searches the messages of the inbox.
    EXPECT_EQ(run({QString::number(filed), QString(), QString(), QStringLiteral("reply")}), QStringLiteral("none"));
    EXPECT_EQ(run({QStringLiteral("999"), QString(), QString(), QStringLiteral("show")}), QStringLiteral("none"));
    qputenv("HOME", home);
    ScriptHost::setInterpreterPath(std::nullopt);

    QFile outbox(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/quillory-platform/mail-outbox.jsonl"));
    ASSERT_TRUE(outbox.open(QIODevice::ReadOnly));
    // One JSON object per line. The final newline is trimmed first, or the split would give an
    // empty last entry. Two lines remain because the show, "other" and "none" calls record
    // nothing.
    const QList<QByteArray> lines = outbox.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object(),
              (QJsonObject{{QStringLiteral("reply"), row}, {QStringLiteral("all"), false},
                           {QStringLiteral("to"), QStringLiteral("ana@example.com")}, {QStringLiteral("subject"), QStringLiteral("Re: Budget review")}}));
    // The second line comes from the call with mode "all", the first from "reply".
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()[QStringLiteral("all")], true);
    EXPECT_EQ(outbox.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}
} // namespace QUILLORY_UNITY_ID
