/*
 * Follows phone sync from its stored switch to the plan the sender is handed, and back from the
 * sender's answers to what the model shows. For a push, a test fills the index, opens a model,
 * moves time on with pass() beyond the three-second wait and uses pushed() to await the plan.
 * FakeLink only records, so its ledger stays as the test set it. Other tests let the sender fail
 * to open, throw on turning off or report a status. Switches and state have to be set before
 * open(), which by itself makes the sender and asks for a first push.
 */
#include "CloudFixture.h"

#include "BundleInfo.h"
#include "CloudSync/CloudError.h"
#include "CloudSync/CloudSender.h"
#include "Fixtures/CapturedOutput.h"
#include "Fixtures/RawDatabase.h"
#include "Model/PrivacyGate.h"
#include "PlistValue.h"

#include <QFile>

namespace QUILLORY_UNITY_ID {

using namespace CloudFixture;

namespace {

// An absent value is not the same as false: on the release channel it means on.
const QString syncOn = QStringLiteral("sync.on");
// Holds the raw words of the apps kept off the phone, such as textedit.
const QString syncOff = QStringLiteral("sync.off");

// Sorted, so that a test compares which items a plan saves and not their order. The order is that
// of text: notes:10 comes before notes:2.
QStringList itemIDs(const CloudPlan &plan)
{
    QStringList ids;
    for (const CloudPlan::Save &save : plan.saves)
        ids.append(save.entry.itemID);
    ids.sort();
    return ids;
}

class CloudSyncTest : public CloudFixture::Test {};

} // namespace

// A new request replaces the one still waiting, so a burst of changes costs one plan, made three
// seconds after the last of them.
TEST_F(CloudSyncTest, RequestsOneSecondApartMakeOnePushThreeSecondsAfterTheLast)
{
    seed(numbered(Source::notes, 2));
    defaults->set(syncOn, true);
    const auto model = open();
    ASSERT_EQ(model->phoneSync().cloud(), link);
    EXPECT_EQ(openedIn, QStringList{cloudFolder()});
    EXPECT_EQ(link->checks, 1);
    // Opening asks for the first push itself.
    pass(3.25);
    ASSERT_TRUE(pushed(1));
    EXPECT_EQ(itemIDs(link->pushes[0]), (QStringList{QStringLiteral("notes:1"), QStringLiteral("notes:2")}));

    model->phoneSync().scheduleCloudPush(3);
    pass(1);
    model->phoneSync().scheduleCloudPush(3);
    // Counted from the first request, the second comes at 1 second and this reaches 3.875. The
    // first would have been due at 3, the second is due at 4, and the 0.25 below passes that.
    pass(2.875);
    // Lets work that is already due run before the count is read; otherwise a push still queued
    // would go unnoticed.
    spin();
    EXPECT_EQ(link->pushes.size(), 1) << "the first request was replaced by the second";
    pass(0.25);
    ASSERT_TRUE(pushed(2));
    pass(10);
    EXPECT_FALSE(until([&] { return link->pushes.size() > 2; }, 300));
    EXPECT_EQ(link->sends, 0) << "only the cloud check sends by itself";
}

// Sam's card is private, and that keeps home each item carrying Sam's address, whatever its letter
// case and whoever else is on it. Of the card, the two chats, the memo and the two TextEdit files,
// only the memo is left to save.
TEST_F(CloudSyncTest, ThePlanGetsTheItemsThatMayTravelAndARealRunNeitherCountsNorSends)
{
    const Item sam{ItemFactory::item(Source::contacts, QStringLiteral("sam"), QStringLiteral("Sam"))};
    Item card = sam;
    card.handles = {QStringLiteral("sam@example.com")};
    Item fromSam = ItemFactory::item(Source::messages, QStringLiteral("sam-chat"), QStringLiteral("Sam"));
    fromSam.handles = {QStringLiteral("SAM@example.com")};
    Item fromJo = ItemFactory::item(Source::messages, QStringLiteral("jo-chat"), QStringLiteral("Jo"));
    fromJo.handles = {QStringLiteral("jo@example.com"), QStringLiteral("sam@example.com")};
    const Item memo = ItemFactory::item(Source::voicememos, QStringLiteral("m1"), QStringLiteral("Memo"));
    const QList<Item> offForPhone = numbered(Source::textedit, 2);
    // Stickies is enabled here without a single item, which sets up the held case below.
    seed(QList<Item>{card, fromSam, fromJo, memo} + offForPhone, {Source::stickies});
    {
        Index index(indexPath(), std::nullopt);
        index.setPrivate(card.id, true);
    }
    defaults->set(syncOn, true);
    defaults->set(syncOff, QStringList{QStringLiteral("textedit")});
    // Stickies once sent ten records and now has none; TextEdit's sent records must go.
    link->ledger = ledgerOf(numbered(Source::stickies, 10));
    link->ledger.sent.insert(ledgerOf(offForPhone).sent);

    // Starts before the model opens, so that a line printed during launch would be caught too.
    CapturedOutput out(folder + QStringLiteral("/stdout.txt"));
    const auto model = open({QStringLiteral("--cloud-check")});
    pass(3.25);
    ASSERT_TRUE(pushed(1));
    spin();
    const CloudPlan &plan = link->pushes[0];
    // Jo's chat carries Sam's address too: any private person's handle keeps an item home.
    EXPECT_EQ(itemIDs(plan), QStringList{memo.id});
    EXPECT_EQ(plan.held, QList<Source>{Source::stickies}) << "an enabled app without items is given an empty list";
    QStringList gone;
    for (const Item &item : offForPhone)
        gone.append(Cloud::recordName(item.id));
    // The deletes are compared as a list, and the plan gives them in the order of their record
    // names, not of the items.
    gone.sort();
    EXPECT_EQ(plan.deletes, gone) << "an app off for the phone is absent from the map";
    // Contacts is missing although a card was seeded, and TextEdit because it is off. Voice Memos
    // is spelled with a no-break space, so a plain one would fail the comparison.
    EXPECT_EQ(model->phoneSync().phoneApps(), (QStringList{QStringLiteral("Stickies"), QStringLiteral("Messages"),
                                               QString::fromUtf8("Voice\u00A0Memos")}));
    // The check switch counts and sends only in a demo run; here the engine sends by itself.
    EXPECT_EQ(out.text(), QString());
    EXPECT_EQ(link->sends, 0);
}

TEST_F(CloudSyncTest, TheDemoCheckCountsEveryPushAndSendsIt)
{
    const QString app = folder + QStringLiteral("/app");
    QDir().mkpath(app);
    QFile plist(app + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write(PlistValue::binary(QVariantMap{{QStringLiteral("com.apple.developer.icloud-container-environment"), QStringLiteral("Development")}}));
    plist.close();
    // This folder applies to the whole process, which is why the test sets it back at the end;
    // later tests would otherwise read this Info.plist.
    BundleInfo::setFolder(app);
    CapturedOutput out(folder + QStringLiteral("/stdout.txt"));
    const auto model = open({QStringLiteral("--demo"), QStringLiteral("--cloud-check")});
    // A demo keeps its state in a folder of its own, apart from the ledger of real syncing.
    EXPECT_EQ(openedIn, QStringList{folder + QStringLiteral("/support/cloud-demo")});
    pass(3.25);
    ASSERT_TRUE(pushed(1));
    ASSERT_TRUE(until([&] { return link->sends == 1; }));
    // The second line is printed only after send() has returned, which may take another turn of
    // the event loop.
    spin();
    const qsizetype saves = link->pushes[0].saves.size();
    EXPECT_GT(saves, 0);
    // Nothing was sent before, so the items and the saves are the same number, and one arg() fills
    // both places. The server count stays 0 because FakeLink's send() changes nothing.
    EXPECT_EQ(out.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("cloud-check: %1 items, %1 to save, 0 to delete, held []").arg(saves),
                           QStringLiteral("cloud-check: sent, server holds 0")}));
    BundleInfo::setFolder(QString());
}

// An app whose items are all private also has nothing to send, but its twelve notes are still in
// the index. That tells it apart from an app that came up empty: its records must leave the phone,
// where holding them would keep private notes there.
TEST_F(CloudSyncTest, AnAppMarkedPrivateWholeIsDeletedNotHeld)
{
    const QList<Item> notes = numbered(Source::notes, 12);
    seed(notes);
    defaults->set(syncOn, true);
    link->ledger = ledgerOf(notes);
    const auto model = open();
    pass(3.25);
    ASSERT_TRUE(pushed(1));

    // The twelve marks fall within one waiting time and lead to a single plan; pushed(2) would
    // fail on a third.
    for (const Item &note : notes)
        model->privacy().setPrivate(note, true);
    pass(3.25);
    ASSERT_TRUE(pushed(2));
    const CloudPlan &plan = link->pushes[1];
    EXPECT_EQ(plan.deletes.size(), 12);
    EXPECT_TRUE(plan.held.isEmpty());
    EXPECT_TRUE(plan.saves.isEmpty());
}

// Marks that can't be read must not pass for no marks, since a plan made that way would send
// private items to the phone.
TEST_F(CloudSyncTest, UnreadableMarksMakeNoPlanAndSaySo)
{
    seed(numbered(Source::notes, 3));
    defaults->set(syncOn, true);
    const auto model = open();
    pass(3.25);
    ASSERT_TRUE(pushed(1));
    {
        // Renaming the table makes only the marks unreadable while the items stay as they were.
        // The block closes this connection before the model reads again.
        RawDatabase raw(indexPath());
        raw.exec(QStringLiteral("ALTER TABLE private RENAME TO private_gone"));
    }
    model->phoneSync().scheduleCloudPush(3);
    pass(3.25);
    EXPECT_FALSE(until([&] { return link->pushes.size() > 1; }, 500));
    EXPECT_EQ(model->phoneSync().cloudStatus().problem,
              QStringLiteral("Quillory couldn't read your private marks, so nothing goes to your iPhone until it can."));

    // Once the marks read again, the next push goes.
    {
        RawDatabase raw(indexPath());
        raw.exec(QStringLiteral("ALTER TABLE private_gone RENAME TO private"));
    }
    model->phoneSync().scheduleCloudPush(3);
    pass(3.25);
    EXPECT_TRUE(pushed(2));
}

TEST_F(CloudSyncTest, TheSwitchStartsFromItsDefaultOrTheChannel)
{
    const QString app = folder + QStringLiteral("/app");
    QDir().mkpath(app);
    BundleInfo::setFolder(app);
    // A stored yes or no decides by itself. Otherwise the channel does: on for release, off for
    // beta and for the built-in channel used when Info.plist names none. The text "yes" is not a
    // boolean, so it falls through to the channel.
    const struct {
        const char *what;
        std::optional<QString> channel;
        QVariant stored;
        bool on;
    } cases[] = {
        {"absent, built channel", std::nullopt, QVariant(), false},
        {"absent, release", QStringLiteral("release"), QVariant(), true},
        {"absent, beta", QStringLiteral("beta"), QVariant(), false},
        {"not a yes/no, release", QStringLiteral("release"), QVariant(QStringLiteral("yes")), true},
        {"no, release", QStringLiteral("release"), QVariant(false), false},
        {"yes, built channel", std::nullopt, QVariant(true), true},
    };
    for (const auto &c : cases) {
        // Removes the file of the case before, so that a case without a channel really has none.
        QFile::remove(app + QStringLiteral("/Info.plist"));
        if (c.channel) {
            QFile plist(app + QStringLiteral("/Info.plist"));
            ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
            plist.write(PlistValue::binary(QVariantMap{{QStringLiteral("QuilloryChannel"), *c.channel}}));
        }
        if (c.stored.isValid())
            defaults->set(syncOn, c.stored);
        else
            defaults->remove(syncOn);
        opens = 0;
        const auto model = open();
        EXPECT_EQ(model->phoneSync().syncOn(), c.on) << c.what;
        EXPECT_EQ(opens, c.on ? 1 : 0) << c.what;
        // Compares the raw value, so that neither a default written for an absent key nor a
        // corrected "yes" would slip through.
        EXPECT_EQ(defaults->value(syncOn), c.stored) << c.what << ": reading writes nothing";
    }
    BundleInfo::setFolder(QString());
}

TEST_F(CloudSyncTest, AWordThatIsNoAppIsDroppedFromTheAppsOffForThePhone)
{
    defaults->set(syncOff, QVariantList{QStringLiteral("mail"), QStringLiteral("bogus"), 7, QStringLiteral("notes")});
    const auto model = open();
    EXPECT_EQ(model->phoneSync().syncOff(), (AppModel::SourceSet{Source::mail, Source::notes}));
    model->phoneSync().setShowsOnPhone(Source::messages, false);
    // The whole list is written anew from the set, in alphabetical order, so bogus and the 7 are
    // gone after this first change.
    EXPECT_EQ(defaults->textList(syncOff),
              (QStringList{QStringLiteral("mail"), QStringLiteral("messages"), QStringLiteral("notes")}));
    model->phoneSync().setShowsOnPhone(Source::mail, true);
    EXPECT_EQ(defaults->textList(syncOff), (QStringList{QStringLiteral("messages"), QStringLiteral("notes")}));
}

TEST_F(CloudSyncTest, ADemoRunTakesItsSwitchesAndWritesNoDefault)
{
    // The value of --sync is matched exactly, so "Off" leaves sync on. Repeated --sync-off
    // switches add up, and a word that names no app, like nope, is skipped.
    const struct {
        QStringList arguments;
        bool on;
        AppModel::SourceSet off;
    } cases[] = {
        {{}, true, {}},
        {{QStringLiteral("--sync"), QStringLiteral("off")}, false, {}},
        {{QStringLiteral("--sync"), QStringLiteral("Off")}, true, {}},
        {{QStringLiteral("--sync-off"), QStringLiteral("mail"), QStringLiteral("--sync-off"), QStringLiteral("nope"),
          QStringLiteral("--sync-off"), QStringLiteral("notes")},
         true,
         {Source::mail, Source::notes}},
    };
    for (const auto &c : cases) {
        const auto model = open(QStringList{QStringLiteral("--demo")} + c.arguments);
        const QString what = c.arguments.join(QLatin1Char(' '));
        EXPECT_EQ(model->phoneSync().syncOn(), c.on) << what.toStdString();
        EXPECT_EQ(model->phoneSync().syncOff(), c.off) << what.toStdString();
        EXPECT_EQ(opens, 0) << "no sender without a check switch";
        if (c.on) {
            // Every item that travels is held, less the private ones and those of the sources
            // kept off the phone.
            qsizetype travelling = 0;
            qsizetype hidden = 0;
            for (Source source : Cloud::travelling()) {
                if (!model->sources().enabled().contains(source) || c.off.contains(source))
                    continue;
                const QList<Item> items = model->index().all(source);
                const qsizetype shown = model->privacy().visible(items).size();
                travelling += shown;
                hidden += items.size() - shown;
            }
            // Without a private item the count below would come out right even if the marks were
            // ignored.
            EXPECT_GT(hidden, 0) << "the demo keeps some travelling items private";
            EXPECT_EQ(model->phoneSync().cloudStatus().held, travelling) << what.toStdString();
            // No sender exists in this run, so the status is made up for show, with a last send
            // two minutes before the test clock's time.
            EXPECT_EQ(model->phoneSync().cloudStatus().lastSent, clock.now().adding(-120));
        }
        // Switches there and back, so that a write in either direction would leave a key behind.
        model->phoneSync().setSyncOn(!c.on);
        model->phoneSync().setShowsOnPhone(Source::notes, false);
        model->phoneSync().setSyncOn(c.on);
        EXPECT_FALSE(defaults->contains(syncOn));
        EXPECT_FALSE(defaults->contains(syncOff));
    }
}

TEST_F(CloudSyncTest, ATurnOffThatFailsKeepsSyncOnWithItsSentence)
{
    // A refused zone delete gets its sentence from the error's code. An exception of another type,
    // like the runtime_error, is worded as being offline.
    const struct {
        const char *what;
        std::exception_ptr error;
        QString sentence;
    } cases[] = {
        {"offline", std::make_exception_ptr(CloudSender::ZoneDeleteRefused(CloudError(3, QStringLiteral("offline")))),
         QStringLiteral("Couldn't reach iCloud to remove the copy there. Try again when you're online.")},
        {"signed out", std::make_exception_ptr(CloudSender::ZoneDeleteRefused(CloudError(9, QStringLiteral("who")))),
         QStringLiteral("Sign in to iCloud on this Mac, then turn this off again to remove the copy there.")},
        {"restricted", std::make_exception_ptr(CloudSender::ZoneDeleteRefused(CloudError(32, QStringLiteral("no")))),
         QStringLiteral("iCloud is restricted on this Mac, so Quillory can't remove the copy there.")},
        {"rejected", std::make_exception_ptr(CloudSender::ZoneDeleteRefused(CloudError(15, QStringLiteral("no")))),
         QStringLiteral("iCloud didn't remove the copy there. Try again in a moment.")},
        {"another error", std::make_exception_ptr(std::runtime_error("socket closed")),
         QStringLiteral("Couldn't reach iCloud to remove the copy there. Try again when you're online.")},
    };
    defaults->set(syncOn, true);
    for (const auto &c : cases) {
        // A new sender for each case, so that turnOffs starts from zero. The fixture's maker reads
        // link when it is called, so the replacement must be in place before open().
        link = std::make_shared<FakeLink>();
        link->turnOffError = c.error;
        const auto model = open();
        ASSERT_EQ(model->phoneSync().cloud(), link);
        model->phoneSync().setSyncOn(false);
        // Turning off runs as a task: setSyncOn returns while it is still under way, and the
        // switch may only go off once the copy in iCloud is gone.
        EXPECT_TRUE(model->phoneSync().syncBusy()) << c.what;
        model->phoneSync().setSyncOn(true);
        ASSERT_TRUE(until([&] { return !model->phoneSync().syncBusy(); })) << c.what;
        EXPECT_EQ(link->turnOffs, 1) << c.what << ": requests while busy do nothing";
        EXPECT_TRUE(model->phoneSync().syncOn()) << c.what;
        EXPECT_EQ(model->phoneSync().cloud(), link) << c.what;
        EXPECT_EQ(model->phoneSync().cloudStatus().problem, c.sentence) << c.what;
        EXPECT_EQ(model->phoneSync().keptProblem(), c.sentence) << c.what;
        // The sender's later reports keep the sentence until a turn-off succeeds.
        link->onStatus(CloudStatus{5, std::nullopt, std::nullopt, true, false});
        EXPECT_EQ(model->phoneSync().cloudStatus().problem, c.sentence) << c.what;
        EXPECT_EQ(defaults->boolean(syncOn), true) << c.what;
    }

    // The stored switch is still on after the failed cases. The sender starts with a filled
    // status, so that the reset to an empty one can be seen.
    link = std::make_shared<FakeLink>();
    link->status = CloudStatus{4, clock.now(), std::nullopt, true, false};
    const auto model = open();
    model->phoneSync().setSyncOn(false);
    ASSERT_TRUE(until([&] { return !model->phoneSync().syncBusy(); }));
    EXPECT_FALSE(model->phoneSync().syncOn());
    EXPECT_EQ(model->phoneSync().cloud(), nullptr);
    EXPECT_EQ(model->phoneSync().cloudStatus(), CloudStatus{});
    EXPECT_EQ(defaults->boolean(syncOn), false);
}

TEST_F(CloudSyncTest, DeletedInSettingsTurnsSyncOffOnce)
{
    defaults->set(syncOn, true);
    const auto model = open();
    CloudStatus deleted;
    deleted.deletedInSettings = true;
    deleted.problem = CloudSender::deletedInSettings;
    // The sender may report the same thing again while the turn-off it caused is running or done.
    // The second report must not start another.
    link->onStatus(deleted);
    link->onStatus(deleted);
    ASSERT_TRUE(until([&] { return !model->phoneSync().syncBusy(); }));
    EXPECT_EQ(link->turnOffs, 1);
    EXPECT_FALSE(model->phoneSync().syncOn());
    EXPECT_EQ(model->phoneSync().syncOffNote(),
              QStringLiteral("Sync turned off because Quillory's copy was deleted in iCloud settings. Turn it on to send again."));

    // The note explains why sync went off by itself, so it goes as soon as the user turns sync on
    // again.
    model->phoneSync().setSyncOn(true);
    EXPECT_EQ(model->phoneSync().syncOffNote(), std::nullopt);
    EXPECT_EQ(defaults->boolean(syncOn), true);
}

TEST_F(CloudSyncTest, AnUnreadableStateFileIsTriedAgainEachMinuteAndAtUnlock)
{
    defaults->set(syncOn, true);
    for (const bool locked : {true, false}) {
        // Set in each round, because the round before leaves the screen unlocked.
        screen.setLocked(locked);
        refuse = true;
        opens = 0;
        const auto model = open();
        EXPECT_EQ(model->phoneSync().cloud(), nullptr);
        EXPECT_TRUE(model->phoneSync().syncOn());
        EXPECT_EQ(model->phoneSync().cloudStatus().problem, locked ? QStringLiteral("Sync starts when this Mac is unlocked.")
                                                       : QStringLiteral("Quillory can't read its sync files yet. It tries again each minute."));
        // Turning off now would leave the copy in iCloud: the switch stays on.
        model->phoneSync().setSyncOn(false);
        EXPECT_TRUE(model->phoneSync().syncOn());
        EXPECT_EQ(model->phoneSync().cloudStatus().problem,
                  QStringLiteral("Quillory can't read its sync files yet, so the copy in iCloud stays. Try again in a moment."));
        // The first try came with open(), the second from switching off, which needs a sender to
        // remove the copy. The minute's retry is the third, and the unlock or the next minute the
        // fourth.
        EXPECT_EQ(opens, 2);
        // The wait starts when the retry task does, on the next turn of the event loop.
        pass(59.75);
        EXPECT_EQ(opens, 2);
        pass(0.5);
        EXPECT_EQ(opens, 3) << "a minute later";
        refuse = false;
        // Unlocking tries again at once, with no time passed. With the screen already unlocked,
        // only the next minute's retry can find the sender.
        if (locked)
            screen.setLocked(false);
        else
            pass(60.25);
        ASSERT_EQ(model->phoneSync().cloud(), link) << locked;
        // Long enough for two more retries, followed by another unlock; neither may open a second
        // sender over the one in use.
        pass(121);
        screen.setLocked(true);
        screen.setLocked(false);
        EXPECT_EQ(opens, 4) << "an open sender stops the retries";
    }
}
} // namespace QUILLORY_UNITY_ID
