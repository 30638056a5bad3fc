/*
 * Puts phone sync under the hold that an index rebuild leaves in the cloud folder and checks what
 * may reach the phone meanwhile. Some tests write the ledger and the hold to disk and then open a
 * model, which has to find them; others hand an open model a CloudHold built in memory through
 * ModelSeam, to check wording and lists alone. The results are read from the model's hold, its
 * saved copy, the problem line and the plans FakeLink kept. Where the hold comes from disk, index,
 * ledger and hold must be in place before open().
 */
#include "CloudFixture.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"

#include <QDir>
#include <QFile>

namespace QUILLORY_UNITY_ID {

using namespace CloudFixture;

namespace {

const QString syncOn = QStringLiteral("sync.on");

// A hold as the index opener begins it over a ledger of what was sent.
void beginHold(const QString &folder, const QList<Item> &sent)
{
    // A failed ASSERT leaves only this helper, and the macro compiles only in a function returning
    // void, so the helper can't hand back a result.
    ASSERT_TRUE(QDir().mkpath(folder));
    // The ledger goes to disk first, because begin is given nothing but the folder to learn what
    // was sent.
    ASSERT_TRUE(ledgerOf(sent).save(CloudFiles{folder}.sent()));
    CloudHold::begin(folder);
    ASSERT_TRUE(QFile::exists(CloudHold::url(folder)));
}

// The list of people is optional because a list not yet known differs from an empty one. The hold
// comes out paused; a test of the resumed state clears that flag itself.
CloudHold hold(const QList<Item> &before, std::optional<QStringList> people, qsizetype unfound = 0)
{
    CloudHold value;
    value.before = ledgerOf(before);
    value.people = std::move(people);
    value.unfound = unfound;
    return value;
}

class CloudHoldTest : public CloudFixture::Test {};

} // namespace

// Notes 1 to 12 are in the ledger and 13 and 14 are not, so of the 14 notes read exactly two get
// marked. That gives the 2 in the problem line and leaves 12 in the app's count. Marking has to
// work with sync off as well, hence the two rounds.
TEST_F(CloudHoldTest, AReadAfterARebuildMarksOnlyTheNewNotesAndPushesNothing)
{
    const QList<Item> sent = numbered(Source::notes, 12);
    const QList<Item> fresh = numbered(Source::notes, 2, 13);
    for (const bool on : {false, true}) {
        // Both rounds share one folder. Without a new index and a new hold, the second round would
        // find the two marks already set by the first.
        QFile::remove(indexPath());
        seed(sent);
        QDir(cloudFolder()).removeRecursively();
        beginHold(cloudFolder(), sent);
        reads[Source::notes] = sent + fresh;
        defaults->set(syncOn, on);
        opens = 0;
        link->pushes.clear();
        const auto model = open();
        ASSERT_TRUE(model->phoneSync().cloudHold());
        // The hold is loaded in both rounds, but a sender is made only while sync is on.
        EXPECT_EQ(opens, on ? 1 : 0);
        // The line appears once the notes have been read and the new ones marked, so waiting for
        // it makes the checks below meaningful.
        ASSERT_TRUE(until([&] { return model->problem().has_value(); })) << on;
        EXPECT_EQ(model->problem(), QStringLiteral("Kept 2 items private that weren't on your iPhone before the rebuild."));
        QSet<QString> marked;
        for (const Item &item : fresh)
            marked.insert(item.id);
        EXPECT_EQ(model->index().privateIDs(), marked) << on;
        EXPECT_EQ(model->privacy().privateIDs(), marked) << on << ": the model took the marks in";
        EXPECT_EQ(model->sources().counts().value(Source::notes), 12) << on;
        EXPECT_EQ(model->phoneSync().cloudHold()->restored, QSet<QString>{QStringLiteral("notes")});
        EXPECT_TRUE(model->phoneSync().cloudHold()->paused);
        EXPECT_EQ(CloudHold::load(cloudFolder()), model->phoneSync().cloudHold()) << "the changed hold is saved";
        if (on) {
            EXPECT_EQ(model->phoneSync().cloudStatus().problem, QStringLiteral(
                "Quillory rebuilt its index, so nothing goes to your iPhone until you choose Resume sync. Connect your apps "
                "first, Contacts too, so their private marks come back first. An app whose marks can't come back stays off "
                "for iPhone."));
        }
        // Thirty seconds is far more than the three a push normally waits. The further wait gives
        // a plan made off the main thread time to arrive, which a single look could miss.
        pass(30);
        EXPECT_FALSE(until([&] { return !link->pushes.isEmpty(); }, 300)) << on << ": nothing goes while paused";
        // A later push request with nothing new changes nothing and says nothing more.
        model->setProblem(std::nullopt);
        // Taken after the line is cleared, so that clearing it can't pass for a change made by the
        // push request.
        const int revision = model->revision();
        model->phoneSync().scheduleCloudPush(3);
        EXPECT_EQ(model->problem(), std::nullopt);
        EXPECT_EQ(model->revision(), revision);
    }
}

// Only Notes is in reads, so access to Contacts is denied and the people marked private can't come
// back. Messages, Mail and Phone depend on those people for their marks, which is why resuming
// switches off these three and leaves Notes on.
TEST_F(CloudHoldTest, ResumingWithThePeopleUnknownTurnsTheirAppsOff)
{
    const QList<Item> sent = numbered(Source::notes, 3);
    seed(sent);
    beginHold(cloudFolder(), sent);
    reads[Source::notes] = sent;
    defaults->set(syncOn, true);
    const auto model = open();
    // The problem line can't serve as the signal here, since a read without new notes sets none.
    // The hold's own list of restored apps does.
    ASSERT_TRUE(until([&] { return model->phoneSync().cloudHold() && model->phoneSync().cloudHold()->restored.contains(QStringLiteral("notes")); }));
    EXPECT_EQ(model->problem(), std::nullopt) << "nothing new had to be kept private";
    EXPECT_EQ(model->phoneSync().resumeTurnsOff(), (QList<Source>{Source::messages, Source::mail, Source::calls}));
    EXPECT_EQ(model->phoneSync().holdNote(), QStringLiteral("Resuming now turns off Show on iPhone for Messages, Mail, and Phone, whose "
                                                "private marks aren't back yet, and your iPhone removes theirs."));

    model->phoneSync().resumeAfterRebuild();
    EXPECT_EQ(model->phoneSync().syncOff(), (AppModel::SourceSet{Source::messages, Source::mail, Source::calls}));
    // The saved list is in alphabetical order, unlike the app order of resumeTurnsOff above.
    EXPECT_EQ(defaults->textList(QStringLiteral("sync.off")),
              (QStringList{QStringLiteral("calls"), QStringLiteral("mail"), QStringLiteral("messages")}));
    EXPECT_EQ(model->problem(), QStringLiteral("Show on iPhone is off for Messages, Mail, and Phone, since their private "
                                               "marks aren't back yet. Check what should stay private before you turn it on "
                                               "in Connections."));
    EXPECT_EQ(model->phoneSync().cloudStatus().problem, std::nullopt) << "the rebuilt-index sentence goes with the pause";
    // Everything held is back and nobody waits: the hold is over.
    EXPECT_EQ(model->phoneSync().cloudHold(), std::nullopt);
    EXPECT_FALSE(QFile::exists(CloudHold::url(cloudFolder())));
    // Resuming asks for a push of its own that is due within this time, well short of the usual
    // three seconds. FakeLink's ledger is empty, so all three notes count as saves.
    pass(0.75);
    ASSERT_TRUE(pushed(1));
    EXPECT_EQ(link->pushes[0].saves.size(), 3);

    // A second resume finds no paused hold.
    model->setProblem(std::nullopt);
    model->phoneSync().resumeAfterRebuild();
    EXPECT_EQ(model->problem(), std::nullopt);
}

TEST_F(CloudHoldTest, AResumeThatCannotBeSavedStaysPaused)
{
    const QList<Item> sent = numbered(Source::notes, 3);
    seed(sent);
    beginHold(cloudFolder(), sent);
    defaults->set(syncOn, true);
    const auto model = open();
    // The model must have loaded the hold before its file is swapped below, or there would be
    // nothing to resume.
    ASSERT_TRUE(model->phoneSync().cloudHold());
    // A folder where the hold file was: it can be neither replaced nor removed.
    QFile::remove(CloudHold::url(cloudFolder()));
    // The inner folder keeps the outer one from being empty, as an empty folder could still be
    // deleted.
    ASSERT_TRUE(QDir().mkpath(CloudHold::url(cloudFolder()) + QStringLiteral("/blocked")));
    model->phoneSync().resumeAfterRebuild();
    EXPECT_EQ(model->problem(), QStringLiteral("Quillory couldn't save that sync may resume. Try again in a moment."));
    // A failed save undoes the resume as a whole: the pause, the apps in memory and the stored
    // list stay as they were, so another try starts from the same state.
    EXPECT_TRUE(model->phoneSync().cloudHold()->paused);
    EXPECT_TRUE(model->phoneSync().syncOff().isEmpty());
    EXPECT_EQ(defaults->textList(QStringLiteral("sync.off")), QStringList());
}

TEST_F(CloudHoldTest, TheHoldNoteSaysWhatIsAwaited)
{
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Note"));
    Item mail = ItemFactory::item(Source::mail, QStringLiteral("1"), QStringLiteral("Mail"));
    const QString ending = QStringLiteral(" found in Contacts, so Quillory can't tell which mail, messages and calls are theirs.");
    const QString contactsPerson = QStringLiteral("contacts:x");
    const auto model = open();

    // The ledger holds a note and a mail, so only Notes and Mail wait to be read. The unreturned
    // person adds Messages, Mail and Phone to what resuming turns off; Mail has both reasons and
    // is still named once.
    ModelSeam::setCloudHold(model->phoneSync(), hold({note, mail}, QStringList{contactsPerson}));
    EXPECT_EQ(model->phoneSync().holdWaiting(), (QList<Source>{Source::notes, Source::mail}));
    EXPECT_TRUE(model->phoneSync().holdWaitsOnContacts());
    EXPECT_EQ(model->phoneSync().holdNote(),
              QStringLiteral("Waiting for Notes and Mail to be read again, and Contacts first, so people you marked private stay "
                             "private. Resuming now turns off Show on iPhone for Notes, Messages, Mail, and Phone, whose private "
                             "marks aren't back yet, and your iPhone removes theirs."));

    const struct {
        qsizetype unfound;
        std::optional<QString> line;
    } counts[] = {
        {0, std::nullopt},
        {1, QStringLiteral("1 person you marked private wasn't") + ending},
        {3, QStringLiteral("3 people you marked private weren't") + ending},
        {1234, QStringLiteral("1,234 people you marked private weren't") + ending},
    };
    for (const auto &c : counts) {
        CloudHold value = hold({}, QStringList{}, c.unfound);
        // Counts the people as back. With no app awaited either, the number of people not found is
        // all the note has left to say.
        value.restored = {CloudHold::peopleEntry};
        ModelSeam::setCloudHold(model->phoneSync(), value);
        EXPECT_EQ(model->phoneSync().holdNote(), c.line) << c.unfound;
    }

    // Resumed, with an app still to be read again.
    CloudHold resumed = hold({note}, QStringList{});
    // Once resumed, the note no longer warns of apps being turned off; it only names what is still
    // held back.
    resumed.paused = false;
    ModelSeam::setCloudHold(model->phoneSync(), resumed);
    EXPECT_EQ(model->phoneSync().holdNote(),
              QStringLiteral("Waiting for Notes to be read again. Nothing of theirs goes to your iPhone until then."));
    model->phoneSync().setShowsOnPhone(Source::notes, false);
    EXPECT_EQ(model->phoneSync().holdNote(), std::nullopt) << "an app off for the phone is not awaited";
    ModelSeam::setCloudHold(model->phoneSync(), std::nullopt);
    EXPECT_EQ(model->phoneSync().holdNote(), std::nullopt);
    EXPECT_TRUE(model->phoneSync().holdWaiting().isEmpty());
    EXPECT_TRUE(model->phoneSync().resumeTurnsOff().isEmpty());
}

TEST_F(CloudHoldTest, TheKeptLineCountsInTheLocalesWay)
{
    const struct {
        qsizetype items;
        qsizetype people;
        std::optional<QString> line;
    } cases[] = {
        {0, 0, std::nullopt},
        {-1, 0, std::nullopt},
        {1, 0, QStringLiteral("Kept 1 item private that wasn't on your iPhone before the rebuild.")},
        {0, 1, QStringLiteral("Kept 1 person private, as before the rebuild.")},
        {2, 3, QStringLiteral("Kept 2 items private that weren't on your iPhone before the rebuild. Kept 3 people private, as "
                              "before the rebuild.")},
        {1234, 0, QStringLiteral("Kept 1,234 items private that weren't on your iPhone before the rebuild.")},
    };
    // No model is needed, only the fixture's US English locale, which puts the comma in 1,234.
    // Each count adds its own sentence: 2 and 3 give both, 0 and 1 only the one about people, and
    // -1 and 0 no line at all.
    for (const auto &c : cases)
        EXPECT_EQ(PhoneSync::keptLine(c.items, c.people), c.line) << c.items << " " << c.people;
}

TEST_F(CloudHoldTest, UnmarkingAPersonDropsThemFromTheHold)
{
    Item sam = ItemFactory::item(Source::contacts, QStringLiteral("sam"), QStringLiteral("Sam"));
    Item jo = ItemFactory::item(Source::contacts, QStringLiteral("jo"), QStringLiteral("Jo"));
    seed({sam, jo});
    {
        // The block closes this index before the model opens the same file.
        Index index(indexPath(), std::nullopt);
        index.setPrivate(sam.id, true);
        index.setPrivate(jo.id, true);
    }
    const auto model = open();
    ASSERT_TRUE(QDir().mkpath(cloudFolder()));
    CloudHold value = hold({}, QStringList{sam.id});
    // Disk and model start with the same hold, so a change made to just one of them shows up in
    // the comparisons below.
    ASSERT_TRUE(value.save(cloudFolder()));
    ModelSeam::setCloudHold(model->phoneSync(), value);

    model->privacy().setPrivate(jo, false);
    EXPECT_EQ(CloudHold::load(cloudFolder()), value) << "someone the hold doesn't hold: nothing is written";
    model->privacy().setPrivate(sam, false);
    ASSERT_TRUE(model->phoneSync().cloudHold());
    // The list becomes empty, not unknown: the hold still knows its people, and none are left.
    EXPECT_EQ(model->phoneSync().cloudHold()->people, QStringList());
    EXPECT_EQ(CloudHold::load(cloudFolder()), model->phoneSync().cloudHold());
}
} // namespace QUILLORY_UNITY_ID
