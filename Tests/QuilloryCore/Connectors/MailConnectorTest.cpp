/*
 * Mail's index is read from stores built in a test home, and the items, file paths and
 * explanations that come out are compared. The fixture holds that home and a fixed clock, so ages
 * in days are exact. MailStore writes mailboxes, messages and attachments, then fetch runs a new
 * connector over them. Other tests call the static helpers that turn a mailbox address into a
 * folder, or ask probeFiles and whyEmpty what they make of a store. A HomeTree made later in a
 * test takes over as the home that path() looks in.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/ForeignDB.h"
#include "Connectors/MailConnector.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/ReadError.h"
#include "Connectors/WhyEmpty.h"
#include "Fixtures/Fifo.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MailStore.h"
#include "Fixtures/SqliteFile.h"
#include "TestLoop.h"

#include "Clock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const Date now{700'000'000};
// Upper case matters: the same text is the host in the mailbox address and the name of the
// account's folder on disk.
const QString account = QStringLiteral("6A1F7E4B-9C2D-4E8A-B1F3-0D5C7A9E2B41");
const QString inbox = QStringLiteral("imap://") + account + QStringLiteral("/INBOX");
const QString storeID = QStringLiteral("0B3C1D2E-4F5A-6B7C-8D9E-0F1A2B3C4D5E");

// Counts back from the fixed time, not the real one: daysBefore(1) is 700000000 - 86400 =
// 699913600.
Date daysBefore(double days)
{
    return now.adding(-days * 86400);
}

using Message = Fixtures::MailStore::Message;

// Members are built in this order and destroyed in reverse, so the home is there before anything
// is read and the scoped clock ends before the clock it was given.
struct MailTest : ::testing::Test {
    Fixtures::HomeTree tree;
    VirtualClock clock{now};
    ScopedClock scopedClock{clock};

    // Waits for the task and hands on what it throws, which is how the test without an index can
    // expect a ReadError. The connector is new for each call, so it carries nothing over from an
    // earlier fetch.
    QList<Item> fetch() { return TestLoop::awaitTask(MailConnector().fetch()); }
};

} // namespace

TEST_F(MailTest, TheHighestVersionFolderHoldsTheIndex)
{
    // With no version folder made yet, the path falls back to V10.
    const QString mail = tree.home() + QStringLiteral("/Library/Mail/");
    EXPECT_EQ(MailConnector().path(), mail + QStringLiteral("V10/MailData/Envelope Index"));
    // Versions compare as numbers: as text V9 would sort after V10. Bundles has no version and is
    // passed over.
    for (const char *name : {"V2", "V9", "V10", "Bundles"})
        tree.folder(QStringLiteral("Library/Mail/") + QLatin1String(name));
    EXPECT_EQ(MailConnector().path(), mail + QStringLiteral("V10/MailData/Envelope Index"));
    tree.folder(QStringLiteral("Library/Mail/V11"));
    EXPECT_EQ(MailConnector().path(), mail + QStringLiteral("V11/MailData/Envelope Index"));

    // VX starts like a version but has no number after the V, so V10 still wins.
    Fixtures::HomeTree other;
    other.folder(QStringLiteral("Library/Mail/V10"));
    other.folder(QStringLiteral("Library/Mail/VX"));
    EXPECT_EQ(MailConnector().path(), other.home() + QStringLiteral("/Library/Mail/V10/MailData/Envelope Index"));
}

// Seven messages go in and four come out. The archived one, the deleted one and the one 31 days
// old are left out; the rest come back aged 1, 2, 3 and 4 days.
TEST_F(MailTest, InboxMailOfTheLastThirtyDays)
{
    Fixtures::MailStore store;
    const qint64 box = store.mailbox(inbox);
    // A folder below an inbox counts as inbox mail, whatever the scheme and although the inbox is
    // spelled Inbox here and INBOX above.
    const qint64 nested = store.mailbox(QStringLiteral("ews://ACCOUNT2/Inbox/Projects"));
    const qint64 archive = store.mailbox(QStringLiteral("imap://") + account + QStringLiteral("/Archive"));
    // Longer than the 600 characters an item's body keeps, so the cut shows.
    const QString longSummary = QString(700, QLatin1Char('s'));
    store.message({.subject = QStringLiteral("Quarterly plan"), .address = QStringLiteral("Ana@Example.com"),
                   .sender = QStringLiteral("Ana Lima"), .received = daysBefore(1), .mailbox = box, .read = false,
                   .flagged = true, .summary = longSummary});
    // Neither subject nor sender name is given: the title becomes "No subject" and the snippet
    // falls back to the address.
    store.message({.address = QStringLiteral("noreply@shop.example"), .received = daysBefore(2), .mailbox = nested});
    store.message({.subject = QStringLiteral("Filed away"), .received = daysBefore(1), .mailbox = archive});
    store.message({.subject = QStringLiteral("Deleted"), .received = daysBefore(1), .mailbox = box, .deleted = true});
    store.message({.subject = QStringLiteral("Too old"), .received = daysBefore(31), .mailbox = box});
    store.message({.subject = QStringLiteral("Odd sender"), .address = QStringLiteral("x@y.com?cc=z@w.com"), .received = daysBefore(3),
                   .mailbox = box});
    store.message({.subject = QStringLiteral("No sender"), .received = daysBefore(4), .mailbox = box});

    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 4);
    const Item &first = items[0];
    EXPECT_EQ(first.id, QStringLiteral("mail:1"));
    EXPECT_EQ(first.source, Source::mail);
    EXPECT_EQ(first.title, QStringLiteral("Quarterly plan"));
    EXPECT_EQ(first.snippet, QStringLiteral("Ana Lima"));
    EXPECT_EQ(first.container, QStringLiteral("Inbox"));
    // The handle is lower-cased, while the link below keeps the address as it was written.
    EXPECT_EQ(first.handles, QStringList{QStringLiteral("ana@example.com")});
    EXPECT_EQ(first.url, QStringLiteral("mailto:Ana@Example.com"));
    EXPECT_EQ(first.modified, daysBefore(1));
    EXPECT_EQ(first.body, longSummary.left(600));
    EXPECT_EQ(first.kind, QStringLiteral("flagged"));
    EXPECT_TRUE(first.unread);

    EXPECT_EQ(items[1].title, QStringLiteral("No subject"));
    EXPECT_EQ(items[1].snippet, QStringLiteral("noreply@shop.example"));
    EXPECT_EQ(items[1].kind, QStringLiteral("mail"));
    EXPECT_FALSE(items[1].unread);
    // An address from a stranger's mail cannot add fields to the link.
    EXPECT_EQ(items[2].url, QStringLiteral("mailto:x@y.com%3Fcc%3Dz@w.com"));
    // Without an address there is nothing to match or link to, so the handles are empty and the
    // link is absent, yet the message is still listed.
    EXPECT_EQ(items[3].handles, QStringList());
    EXPECT_EQ(items[3].url, std::nullopt);
    EXPECT_EQ(items[3].snippet, QString());
}

TEST_F(MailTest, StoresWithoutSummariesOrNeededColumns)
{
    {
        // Summaries and attachments are optional: without them the message is still read, with an
        // empty body and no files.
        Fixtures::MailStore store(QStringLiteral("V10"), {.summaries = false, .attachments = false});
        store.message({.subject = QStringLiteral("Hi"), .received = daysBefore(1), .mailbox = store.mailbox(inbox)});
        const QList<Item> items = fetch();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].body, QString());
        EXPECT_TRUE(items[0].files.isEmpty());
    }
    {
        // The new home has no version folder, so path() gives the V10 default and the file is made
        // there. Its messages table lacks columns the query needs. The file can be opened, so
        // access is granted, and fetch returns nothing instead of throwing.
        Fixtures::HomeTree bare;
        Fixtures::sqliteFile(MailConnector().path(), {QStringLiteral("CREATE TABLE messages (ROWID INTEGER PRIMARY KEY, date_received INTEGER)")});
        EXPECT_EQ(makeConnector(Source::mail)->access(), Access::granted);
        EXPECT_TRUE(fetch().isEmpty());
    }
}

// A missing index is told apart from an empty one: access is denied and fetch throws, where a
// readable store without usable columns gave an empty list.
TEST_F(MailTest, NoIndexIsNoAccess)
{
    const MailConnector connector;
    EXPECT_EQ(connector.access(), Access::denied);
    EXPECT_THROW(fetch(), ReadError);
    EXPECT_EQ(connector.probeFiles(), QStringLiteral("no access"));
}

// The last three digits are dropped and the others become folders, lowest first. 45678 / 1000 is
// 45, which gives /5/4; below 1000 nothing is left and the path is empty.
TEST(MailConnector, Thousands)
{
    const struct {
        qint64 id;
        const char *path;
    } cases[] = {{0, ""}, {999, ""}, {1000, "/1"}, {45678, "/5/4"}, {123456, "/3/2/1"}, {1234567, "/4/3/2/1"}};
    for (const auto &c : cases)
        EXPECT_EQ(MailConnector::thousands(c.id), QLatin1String(c.path)) << c.id;
}

TEST_F(MailTest, MailboxAndStoreFolders)
{
    const QString base = tree.folder(QStringLiteral("Library/Mail/V10"));
    const QString nested = base + QStringLiteral("/ACC/Work.mbox/Two Words.mbox");
    // A sibling whose name is no UUID, which store() has to pass over to find the right folder.
    QDir().mkpath(nested + QStringLiteral("/not-a-uuid"));
    QDir().mkpath(nested + QLatin1Char('/') + storeID);
    // The host becomes the account folder and each part of the path gets .mbox, with %20 decoded:
    // Work/Two%20Words becomes Work.mbox/Two Words.mbox.
    EXPECT_EQ(MailConnector::mailbox(QStringLiteral("imap://ACC/Work/Two%20Words"), base), nested);
    EXPECT_EQ(MailConnector::store(QStringLiteral("imap://ACC/Work/Two%20Words"), base), nested + QLatin1Char('/') + storeID);
    // The host keeps its case: Mail names account folders with upper-case UUIDs.
    EXPECT_EQ(MailConnector::mailbox(QStringLiteral("imap://user@") + account + QStringLiteral(":993/INBOX"), base),
              base + QLatin1Char('/') + account + QStringLiteral("/INBOX.mbox"));
    // mailbox() works from the text and needs no folder on disk, as the account just above shows.
    // store() looks on disk, so a mailbox without a folder gives nothing.
    EXPECT_EQ(MailConnector::store(QStringLiteral("imap://ACC/Empty"), base), std::nullopt);

    // Addresses come from Mail's store, so nothing in them may lead out of Mail's folder.
    const QString outside = tree.folder(QStringLiteral("Secrets/INBOX.mbox/") + storeID);
    // Dots are refused both plain and as %2E, so the check has to come after decoding. An address
    // without a host or without a mailbox is refused as well.
    const struct {
        const char *box;
    } refused[] = {{"not a url"}, {"imap:///INBOX"}, {"imap://ACC"}, {"imap://ACC/"}, {"imap://../INBOX"},
                   {"imap://./INBOX"}, {"imap://ACC/../../../../Secrets/INBOX"}, {"imap://ACC/%2E%2E/%2E%2E/%2E%2E/Secrets/INBOX"},
                   {"imap://ACC/a/%2E/b"}};
    for (const auto &c : refused)
        EXPECT_EQ(MailConnector::mailbox(QLatin1String(c.box), base), std::nullopt) << c.box;
    // The address itself is harmless here and the folder behind the link does hold a store, so
    // this passes only if store() follows the link and sees that it leads out of base.
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("Secrets")), base + QStringLiteral("/LINKED")));
    EXPECT_EQ(MailConnector::store(QStringLiteral("imap://LINKED/INBOX"), base), std::nullopt);
    Q_UNUSED(outside);
}

TEST_F(MailTest, AttachedFilesFromMailsFolders)
{
    Fixtures::MailStore store;
    const qint64 box = store.mailbox(inbox);
    QDir().mkpath(store.base() + QLatin1Char('/') + account + QStringLiteral("/INBOX.mbox/") + storeID);
    const qint64 many = store.message({.subject = QStringLiteral("Scans"), .received = daysBefore(1), .mailbox = box});
    QStringList names;
    // Fourteen attachments go past the limit of 12. Odd numbers land in part 2 and even ones in
    // part 1 (index % 2 + 1), and scan-3 is listed in the index but has no file.
    for (int index = 1; index <= 14; ++index) {
        names << QStringLiteral("scan-%1.pdf").arg(index);
        store.attachment(many, names.last());
        if (index != 3)
            store.attachmentFile(account, QStringLiteral("INBOX"), storeID, many, QString::number(index % 2 + 1), names.last());
    }
    // The same name in two part folders: the first part listed wins.
    const QString early = store.attachmentFile(account, QStringLiteral("INBOX"), storeID, many, QStringLiteral("1"), QStringLiteral("scan-1.pdf"));
    const qint64 plain = store.message({.subject = QStringLiteral("Plain"), .received = daysBefore(2), .mailbox = box});
    Q_UNUSED(plain);

    const QList<Item> items = fetch();
    ASSERT_EQ(items.size(), 2);
    const QList<Attached> &files = items[0].files;
    ASSERT_EQ(files.size(), 12);
    for (int index = 0; index < 12; ++index) {
        EXPECT_EQ(files[index].name, names[index]);
        EXPECT_EQ(files[index].type, Attached::typeOf(names[index]));
    }
    // An attachment whose file is missing keeps its name and place in the list, without a path.
    EXPECT_EQ(files[2].path, std::nullopt);
    EXPECT_EQ(files[0].path, early);
    // The last two folders are the message's row, 1, and the part, 2 % 2 + 1 = 1.
    EXPECT_EQ(files[1].path, store.base() + QLatin1Char('/') + account + QStringLiteral("/INBOX.mbox/") + storeID +
                                 QStringLiteral("/Data/Attachments/1/1/scan-2.pdf"));
    EXPECT_TRUE(items[1].files.isEmpty());

    // The message without attachments is not counted, and onDisk is 11 because scan-3 is among the
    // 12 files.
    EXPECT_EQ(MailConnector().probeFiles(), QStringLiteral("messages=1 files=12 mailboxFound=1 storeFound=1 onDisk=11"));
}

TEST_F(MailTest, OnlyRegularFilesInsideMailsFolderGetAPath)
{
    Fixtures::MailStore store;
    const qint64 box = store.mailbox(inbox);
    const qint64 message = store.message({.subject = QStringLiteral("Odd files"), .received = daysBefore(1), .mailbox = box});
    const QString kept = store.attachmentFile(account, QStringLiteral("INBOX"), storeID, message, QStringLiteral("1"), QStringLiteral("kept.pdf"));
    const QString part = QFileInfo(kept).absolutePath();
    // One link leads out of Mail's folder and gets no path. The other leads to kept.pdf beside it
    // and gets that file's path, not its own.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), part + QStringLiteral("/out.txt")));
    ASSERT_TRUE(QFile::link(kept, part + QStringLiteral("/again.pdf")));
    QDir().mkpath(part + QStringLiteral("/folder.pdf"));
    const Fixtures::Fifo fifo(part + QStringLiteral("/pipe.pdf"));
    const QStringList names{QStringLiteral("kept.pdf"), QStringLiteral("out.txt"), QStringLiteral("again.pdf"),
                            QStringLiteral("folder.pdf"), QStringLiteral("pipe.pdf")};
    for (const QString &name : names)
        store.attachment(message, name);

    QList<Item> items;
    // Opening a pipe to read can block until something writes to it, so fetch has to finish in
    // time as well as give the right answer.
    EXPECT_TRUE(fifo.returnsWithin([&] { items = fetch(); }));
    ASSERT_EQ(items.size(), 1);
    const QList<std::optional<QString>> paths{kept, std::nullopt, kept, std::nullopt, std::nullopt};
    ASSERT_EQ(items[0].files.size(), names.size());
    for (qsizetype index = 0; index < names.size(); ++index) {
        EXPECT_EQ(items[0].files[index].name, names[index]);
        EXPECT_EQ(items[0].files[index].path, paths[index]) << names[index].toStdString();
    }
}

TEST_F(MailTest, ProbeWithoutAnAttachmentsTable)
{
    Fixtures::MailStore store(QStringLiteral("V10"), {.attachments = false});
    // A missing table is reported in words, so it can't be taken for a store with no attachments.
    EXPECT_EQ(MailConnector().probeFiles(), QStringLiteral("no attachments table"));
}

// Causes are tried from the outside in: no access, no mailboxes, no messages, no inbox, nothing
// recent in the inbox, nothing recent at all. Each addition to the store removes one cause and
// brings out the next.
TEST_F(MailTest, WhyMailReadsEmpty)
{
    EXPECT_EQ(whyEmpty(Source::mail), QStringLiteral("Mail's mail can't be read. Full Disk Access is off for Quillory."));
    Fixtures::MailStore store;
    EXPECT_EQ(whyEmpty(Source::mail),
              QStringLiteral("Mail has no accounts on this Mac. Add one in Mail or in System Settings, Internet Accounts."));
    const qint64 archive = store.mailbox(QStringLiteral("imap://A/Archive"));
    store.mailbox(QStringLiteral("imap://A/Sent"));
    store.mailbox(QStringLiteral("imap://A/Drafts"));
    EXPECT_EQ(whyEmpty(Source::mail), QStringLiteral("Mail has 3 mailboxes but no messages downloaded yet."));
    // Two days old on purpose: once an inbox exists, this message is the 1 counted in other
    // mailboxes.
    store.message({.subject = QStringLiteral("kept"), .received = daysBefore(2), .mailbox = archive});
    EXPECT_EQ(whyEmpty(Source::mail), QStringLiteral("Mail has 1 messages but no inbox Quillory recognises (3 mailboxes)."));
    store.mailbox(QStringLiteral("imap://A/INBOX"));
    EXPECT_EQ(whyEmpty(Source::mail), QStringLiteral("No inbox mail in the last 30 days (1 in other mailboxes)."));

    // The new home must come before its store, which is not told where to go. At 40 days its
    // message is past the 30-day limit, so it counts as older although it is in an inbox.
    Fixtures::HomeTree older;
    Fixtures::MailStore oldStore;
    oldStore.message({.subject = QStringLiteral("old"), .received = daysBefore(40), .mailbox = oldStore.mailbox(inbox)});
    EXPECT_EQ(whyEmpty(Source::mail), QStringLiteral("No mail arrived in the last 30 days (1 older messages)."));
}
} // namespace QUILLORY_UNITY_ID
