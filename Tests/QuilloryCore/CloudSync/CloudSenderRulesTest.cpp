/*
 * Tests the sender's decisions without a server or a real engine. Most are static functions that
 * turn an error, a database report or an account change into a sentence or an answer about
 * deleting the zone. The last test runs dropZone as a coroutine on an in-memory queue, with a send
 * function that can succeed, fail or report a refusal. It ties the rest together: the answer to
 * the zone delete decides between success and a refusal that puts the queue back.
 */
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudSender.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// The text is the same for each error, so whatever differs in the results comes from the code.
CloudError error(int code)
{
    return CloudError(code, text("test"));
}

using Answer = CloudSender::ZoneDeleteAnswer;

TEST(CloudSenderRulesTest, ProblemSentencesFollowTheCode)
{
    // Both network errors share one sentence. Codes without a sentence of their own show their
    // number, so that it can be told apart in a report, as with 15, 32 and 6 here.
    const QList<std::pair<int, QString>> table{
        {CloudError::networkUnavailable, text("Offline. Sends when you're back online.")},
        {CloudError::networkFailure, text("Offline. Sends when you're back online.")},
        {CloudError::quotaExceeded, text("Your iCloud storage is full.")},
        {CloudError::notAuthenticated, text("Sign in to iCloud on this Mac to send to your iPhone.")},
        {CloudError::serverRejectedRequest, text("iCloud said no (15). Quillory tries again by itself.")},
        {CloudError::managedAccountRestricted, text("iCloud said no (32). Quillory tries again by itself.")},
        {CloudError::serviceUnavailable, text("iCloud said no (6). Quillory tries again by itself.")},
    };
    for (const auto &[code, sentence] : table)
        EXPECT_EQ(CloudSender::words(error(code)), sentence) << code;
}

TEST(CloudSenderRulesTest, ARefusedZoneDeleteSaysWhy)
{
    // A missing error and a code with no special advice get the same general sentence. A full
    // storage is such a code here, although CloudSender::words has a sentence for it: lack of
    // space doesn't explain a failed delete.
    const QList<std::pair<std::optional<CloudError>, QString>> table{
        {std::nullopt, text("iCloud didn't remove the copy there. Try again in a moment.")},
        {error(CloudError::quotaExceeded), text("iCloud didn't remove the copy there. Try again in a moment.")},
        {error(CloudError::networkUnavailable), text("Couldn't reach iCloud to remove the copy there. Try again when you're online.")},
        {error(CloudError::networkFailure), text("Couldn't reach iCloud to remove the copy there. Try again when you're online.")},
        {error(CloudError::notAuthenticated), text("Sign in to iCloud on this Mac, then turn this off again to remove the copy there.")},
        {error(CloudError::managedAccountRestricted), text("iCloud is restricted on this Mac, so Quillory can't remove the copy there.")},
    };
    for (const auto &[cause, message] : table) {
        const CloudSender::ZoneDeleteRefused refused(cause);
        EXPECT_EQ(refused.message(), message);
        // The cause is kept next to the message, because callers read its code, as the dropZone
        // test does below.
        EXPECT_EQ(refused.error, cause);
    }
}

TEST(CloudSenderRulesTest, ADatabaseReportAnswersTheZoneDelete)
{
    // The arguments of answer are the answer so far, the zones deleted, the zones whose delete
    // failed with their errors, and the zones saved.
    const QString zone = Cloud::zoneName;
    const QString other = text("Other");
    const std::optional<Answer> none;
    const std::optional<Answer> refused = Answer::refused(error(CloudError::networkFailure));
    // The zone saved again outweighs its deletion in the same report.
    EXPECT_EQ(CloudSender::answer(none, {zone}, {}, {zone}), Answer::refused(std::nullopt));
    // A later report of success replaces an earlier refusal.
    EXPECT_EQ(CloudSender::answer(refused, {zone}, {}, {}), Answer::deleted());
    // Both errors say that the zone is already gone, which is what the delete wanted, so they
    // count as deleted. A busy zone may still be there and stays a refusal with its error.
    EXPECT_EQ(CloudSender::answer(none, {}, {{zone, error(CloudError::zoneNotFound)}}, {}), Answer::deleted());
    EXPECT_EQ(CloudSender::answer(none, {}, {{zone, error(CloudError::userDeletedZone)}}, {}), Answer::deleted());
    EXPECT_EQ(CloudSender::answer(none, {}, {{zone, error(CloudError::zoneBusy)}}, {}), Answer::refused(error(CloudError::zoneBusy)));
    // Other zones say nothing about ours.
    EXPECT_EQ(CloudSender::answer(refused, {other}, {{other, error(CloudError::zoneNotFound)}}, {other}), refused);
    // An empty report leaves the question open: no answer must not turn into a refusal.
    EXPECT_EQ(CloudSender::answer(none, {}, {}, {}), none);
    // A refusal compares its error.
    EXPECT_NE(Answer::refused(error(CloudError::zoneBusy)), Answer::refused(std::nullopt));
}

TEST(CloudSenderRulesTest, AnAccountChangeAnswersTheZoneDelete)
{
    // Once the zone is reported deleted, no account change takes that back.
    EXPECT_EQ(CloudSender::answer(Answer::deleted(), true), Answer::deleted());
    EXPECT_EQ(CloudSender::answer(Answer::deleted(), false), Answer::deleted());
    // With the flag set, an open question becomes a refusal for lack of a sign-in, so the user is
    // told to sign in.
    const std::optional<Answer> signedOut = CloudSender::answer(std::nullopt, true);
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->kind, Answer::Kind::refused);
    ASSERT_TRUE(signedOut->error);
    EXPECT_EQ(signedOut->error->code(), CloudError::notAuthenticated);
    // With the flag unset, the refusal stays but loses its error.
    EXPECT_EQ(CloudSender::answer(Answer::refused(error(CloudError::zoneBusy)), false), Answer::refused(std::nullopt));
}

TEST(CloudSenderRulesTest, TheGenerationRecordIsAlwaysStillWanted)
{
    const QString name = QString(64, QLatin1Char('a'));
    // Pending saves are keyed by record name, and a record is wanted only while its name is among
    // them.
    const QHash<QString, CloudPlan::Save> pending{{name, CloudPlan::Save{}}};
    EXPECT_TRUE(CloudSender::stillWanted(name, pending));
    EXPECT_FALSE(CloudSender::stillWanted(QString(64, QLatin1Char('b')), pending));
    // The generation record is not an item and has no pending save, so it must pass even with an
    // empty map.
    EXPECT_TRUE(CloudSender::stillWanted(Cloud::generationName, {}));
}

// A pending queue in memory, as the engine's state keeps one.
class Queue final : public PendingQueue {
public:
    QList<PendingRecordZoneChange> pendingRecordZoneChanges() const override { return records; }
    QList<PendingDatabaseChange> pendingDatabaseChanges() const override { return zones; }
    void addPendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes) override
    {
        // A change already in the queue isn't added twice, so putting the old changes back can't
        // double them.
        for (const PendingRecordZoneChange &change : changes)
            if (!records.contains(change))
                records.append(change);
    }
    void removePendingRecordZoneChanges(const QList<PendingRecordZoneChange> &changes) override
    {
        // Removes what equals one of the given changes and ignores those that aren't queued.
        records.removeIf([&](const PendingRecordZoneChange &change) { return changes.contains(change); });
    }
    void addPendingDatabaseChanges(const QList<PendingDatabaseChange> &changes) override
    {
        for (const PendingDatabaseChange &change : changes)
            if (!zones.contains(change))
                zones.append(change);
    }
    void removePendingDatabaseChanges(const QList<PendingDatabaseChange> &changes) override
    {
        zones.removeIf([&](const PendingDatabaseChange &change) { return changes.contains(change); });
    }

    QList<PendingRecordZoneChange> records;
    QList<PendingDatabaseChange> zones;
};

TEST(CloudSenderRulesTest, DroppingTheZoneSucceedsOrPutsTheQueueBack)
{
    // The last value stands for a send that itself ends in a refusal with an error, not for a
    // refusal in the answer.
    enum class Send { ok, offline, refusedBefore };
    struct Case {
        const char *name;
        Send send;
        // Whether the send takes the zone change off the queue.
        bool sendsZone;
        std::optional<Answer> answer;
        // None: success; else the refusal's error code, 0 for none.
        std::optional<int> refusal;
    };
    // An answer outranks how the send ended: deleted is a success even when the send threw.
    // Without an answer the send's error is the reason. If there was no error either, the queue
    // decides: a zone delete still pending is a refusal without a code, and an empty queue counts
    // as done.
    const QList<Case> table{
        {"deleted although the send failed", Send::offline, false, Answer::deleted(), std::nullopt},
        {"refused with an error", Send::ok, true, Answer::refused(error(CloudError::zoneBusy)), int(CloudError::zoneBusy)},
        {"refused without one", Send::ok, true, Answer::refused(std::nullopt), 0},
        {"no answer, the send failed", Send::offline, false, std::nullopt, int(CloudError::networkUnavailable)},
        {"no answer, an earlier refusal", Send::refusedBefore, false, std::nullopt, int(CloudError::notAuthenticated)},
        {"no answer, the zone change still pending", Send::ok, false, std::nullopt, 0},
        {"no answer, nothing pending, no error", Send::ok, true, std::nullopt, std::nullopt},
    };
    const PendingRecordZoneChange save{PendingRecordZoneChange::Kind::saveRecord, QString(64, QLatin1Char('a'))};
    const PendingRecordZoneChange deletion{PendingRecordZoneChange::Kind::deleteRecord, QString(64, QLatin1Char('b'))};
    const PendingDatabaseChange saveZone{PendingDatabaseChange::Kind::saveZone, Cloud::zoneName};
    const PendingDatabaseChange deleteZone{PendingDatabaseChange::Kind::deleteZone, Cloud::zoneName};
    for (const Case &row : table) {
        Queue queue;
        // Work from before the delete: a save and a deletion of records, and a save of the zone. A
        // refusal has to bring back exactly these.
        queue.records = {save, deletion};
        queue.zones = {saveZone};
        QList<PendingRecordZoneChange> recordsAtSend;
        QList<PendingDatabaseChange> zonesAtSend;
        // The captures live in this lambda object and not in the coroutine, so it must outlive the
        // task. It does, because awaitTask returns only when the task is done.
        const auto send = [&]() -> QCoro::Task<void> {
            // Copied at the moment of sending, since dropZone may change the queue again before
            // the checks below run.
            recordsAtSend = queue.records;
            zonesAtSend = queue.zones;
            if (row.sendsZone)
                queue.zones.clear();
            if (row.send == Send::offline)
                throw error(CloudError::networkUnavailable);
            if (row.send == Send::refusedBefore)
                throw CloudSender::ZoneDeleteRefused(error(CloudError::notAuthenticated));
            co_return;
        };
        std::optional<int> refusal;
        try {
            // Only a ZoneDeleteRefused is caught, so dropZone has to turn the plain CloudError of
            // an offline send into one. Otherwise the error would leave the test.
            TestLoop::awaitTask(CloudSender::dropZone(queue, send, [&] { return row.answer; }));
        } catch (const CloudSender::ZoneDeleteRefused &refused) {
            // A refusal without an error becomes 0, which keeps it apart from the empty value that
            // means success.
            refusal = refused.error ? refused.error->code() : 0;
        }
        EXPECT_EQ(refusal, row.refusal) << row.name;
        // Nothing of the zone's records goes with the delete.
        EXPECT_TRUE(recordsAtSend.isEmpty()) << row.name;
        // The delete must already be queued when send runs, because send takes no arguments and
        // works from the queue.
        EXPECT_TRUE(zonesAtSend.contains(deleteZone)) << row.name;
        // After a refusal the zone still counts as in use, so the records and the zone save are
        // back and the zone delete is gone. After a success the queue isn't checked.
        if (row.refusal) {
            EXPECT_EQ(queue.records, (QList<PendingRecordZoneChange>{save, deletion})) << row.name;
            EXPECT_EQ(queue.zones, (QList<PendingDatabaseChange>{saveZone})) << row.name;
        }
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
