/*
 * Drives the marks that hide items: setting and clearing them, offering to carry a mark over to
 * other cards, unlocking for a while, and keeping the list of private people for phone sync. Each
 * test seeds the index first, makes a model over it, then calls the model's privacy object and
 * reads back its problem text, its set of private ids or a file on disk. The clock, the
 * authentication answers, the defaults and the system events all come from the fixture, so a test
 * decides when time passes and whether a check succeeds.
 */
#include "Model/DemoState.h"
#include "Model/PhoneSync.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/ModelSeam.h"

#include "Fixtures/RawDatabase.h"
#include "Model/SourceStatus.h"

#include <QFileInfo>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

Item card(const QString &key, const QString &title, const QStringList &handles)
{
    Item item = ItemFactory::item(Source::contacts, key, title);
    item.handles = handles;
    return item;
}

class PrivateMarksTest : public ModelFixture::Test {};

} // namespace

TEST_F(PrivateMarksTest, AMarkThatDoesNotHoldIsReportedAndChangesNoCount)
{
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Note"));
    seed({note});
    {
        RawDatabase raw(indexPath());
        // The trigger makes SQLite abort every insert into the private table, so the mark fails in
        // the database itself. The enclosing block destroys this raw connection before the model
        // is made.
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON private BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    const auto model = make();
    const SourceStatus::CountMap counts = model->sources().counts();
    model->privacy().setPrivate(note, true);
    EXPECT_EQ(model->privacy().privateProblem(), QStringLiteral("Nothing was marked. Check the row and try again."));
    EXPECT_FALSE(model->privacy().isPrivate(note));
    EXPECT_EQ(model->sources().counts(), counts);

    // Ann is put into the index first, so that this second path, marking by id, meets the trigger
    // and not an id the index lacks.
    Item ann = card(QStringLiteral("ann"), QStringLiteral("Ann"), {QStringLiteral("ann@example.com")});
    model->index().upsert(ann);
    model->privacy().keepPrivateToo({ann.id});
    EXPECT_EQ(model->privacy().privateProblem(), QStringLiteral("Nothing was marked. Check the row and try again."));
}

TEST_F(PrivateMarksTest, MarkingUnmarkingAndTheOffersThatNameTheCards)
{
    const Item ann = card(QStringLiteral("ann"), QStringLiteral("Ann Lee"), {QStringLiteral("ann@example.com"), QStringLiteral("+15550100")});
    seed({ann, ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Note"))});
    const auto model = make();
    model->privacy().setPrivate(ann, true);
    EXPECT_EQ(model->privacy().privateProblem(), std::nullopt);
    EXPECT_TRUE(model->privacy().privateIDs().contains(ann.id));

    // Ann's card is gone; two other cards now hold her handles.
    model->index().replace(Source::contacts, {card(QStringLiteral("lee"), QStringLiteral("Ann Lee"), ann.handles),
                                              card(QStringLiteral("bo"), QStringLiteral("Bo Chan"), ann.handles)});
    // The offer is found through the handles of the item passed in, which is no longer in the
    // index. Both cards that now hold them are named in the label, and their full ids are in the
    // set to mark.
    const PrivacyGate::UnmarkChoice choice = model->privacy().unmarkChoice(ann);
    EXPECT_EQ(choice.label, QStringLiteral("Keep Ann Lee and Bo Chan private instead"));
    EXPECT_EQ(choice.to, (QSet<QString>{QStringLiteral("contacts:lee"), QStringLiteral("contacts:bo")}));

    // A third card took a handle meanwhile: the offer shown no longer holds.
    model->index().upsert(card(QStringLiteral("cy"), QStringLiteral("Cy"), ann.handles));
    // Passing the ids of the offer ties the unmarking to what was shown. Cy now holds the handles
    // too, so the set no longer matches and Ann's mark must stay; dropping it here would leave Cy
    // visible without anyone having been told.
    model->privacy().setPrivate(ann, false, choice.to);
    EXPECT_EQ(model->privacy().privateProblem(), QStringLiteral("Nothing was unmarked. Check the row and try again."));
    EXPECT_TRUE(model->privacy().privateIDs().contains(ann.id));
    model->index().remove(QStringLiteral("contacts:cy"));
    // With Cy gone the same offer holds again. The mark moves in one call: Ann's id leaves the set
    // and the two offered ids enter it, which comparing the whole set shows.
    model->privacy().setPrivate(ann, false, choice.to);
    EXPECT_EQ(model->privacy().privateProblem(), std::nullopt);
    EXPECT_EQ(model->privacy().privateIDs(), (QSet<QString>{QStringLiteral("contacts:lee"), QStringLiteral("contacts:bo")}));
}

TEST_F(PrivateMarksTest, KeepTooNamesThreeAndCountsTheRest)
{
    // Six cards share this number, and two others share a second one, so the two groups must not
    // appear in each other's offers.
    const QString shared = QStringLiteral("+15550199");
    seed({card(QStringLiteral("me"), QStringLiteral("Me"), {shared}), card(QStringLiteral("e"), QStringLiteral("Ed"), {shared}),
          card(QStringLiteral("c"), QStringLiteral("Cy"), {shared}), card(QStringLiteral("a"), QStringLiteral("Ann"), {shared}),
          card(QStringLiteral("d"), QStringLiteral("Di"), {shared}), card(QStringLiteral("b"), QStringLiteral("Bo"), {shared}),
          card(QStringLiteral("solo"), QStringLiteral("Solo"), {QStringLiteral("5550100199")}),
          card(QStringLiteral("nameless"), QString(), {QStringLiteral("5550100199")})});
    const auto model = make();
    // The offer is made for a private card.
    for (const char *key : {"me", "solo"})
        model->privacy().setPrivate(*model->index().item(QStringLiteral("contacts:") + QLatin1String(key)), true);
    // The seeds are out of order on purpose. Sorted by title the five others are Ann, Bo, Cy, Di
    // and Ed: three are named and the remaining two become the count, while the id set still holds
    // all five.
    EXPECT_EQ(model->privacy().keepTooChoice(*model->index().item(QStringLiteral("contacts:me"))),
              (PrivacyGate::KeepTooChoice{QStringLiteral("Keep Ann, Bo, Cy, and 2 more private too"),
                                       {"contacts:a", "contacts:b", "contacts:c", "contacts:d", "contacts:e"}}));
    // A card without a name is named by its number.
    EXPECT_EQ(model->privacy().keepTooChoice(*model->index().item(QStringLiteral("contacts:solo")))->label,
              QStringLiteral("Keep (555) 010-0199 private too"));
    // This card has no handles, so no other card can share one and there is nothing to offer.
    EXPECT_EQ(model->privacy().keepTooChoice(ItemFactory::item(Source::contacts, QStringLiteral("alone"))), std::nullopt);

    // Ids the index does not hold are passed over as long as one can be marked. Only contacts:a
    // was seeded, so with the two cards marked above the set grows to three; the next call has no
    // usable id and reports a problem.
    model->privacy().keepPrivateToo({QStringLiteral("contacts:a"), QStringLiteral("notes:x"), QStringLiteral("contacts:gone")});
    EXPECT_EQ(model->privacy().privateProblem(), std::nullopt);
    EXPECT_TRUE(model->privacy().privateIDs().contains(QStringLiteral("contacts:a")));
    EXPECT_EQ(model->privacy().privateIDs().size(), 3);
    model->privacy().keepPrivateToo({QStringLiteral("notes:x"), QStringLiteral("contacts:gone")});
    EXPECT_EQ(model->privacy().privateProblem(), QStringLiteral("Nothing was marked. Check the row and try again."));
}

TEST_F(PrivateMarksTest, APersonWhoseCardIsGoneIsNamedByWhatWasKept)
{
    // The kept handles and the current cards are both given out of order: b before a, Zoe before
    // Al. The title sorts them, while the handles of the item keep the order they were given in.
    const struct {
        QStringList kept;
        QList<Item> now;
        bool contactsOn;
        const char *title;
    } cases[] = {
        {{"b@x.org", "a@x.org"}, {}, true, "Not in Contacts now: a@x.org, b@x.org"},
        {{}, {}, true, "Not in Contacts now: no phone or email kept"},
        {{"a@x.org"}, {}, false, "Contacts is off: a@x.org"},
        {{"a@x.org"}, {card("z", "Zoe", {}), card("y", "Al", {})}, true, "Now in Contacts as Al and Zoe"},
    };
    for (const auto &c : cases) {
        const Item person = PrivacyGate::missingPerson(QStringLiteral("contacts:gone"), c.kept, c.now, c.contactsOn);
        EXPECT_EQ(person.title, QString::fromUtf8(c.title));
        EXPECT_EQ(person.source, Source::contacts);
        EXPECT_EQ(person.handles, c.kept);
    }
}

TEST_F(PrivateMarksTest, AnUnlockLastsAsLongAsChosenAndEndsByTheFirstRelock)
{
    seed({});
    const auto model = make();
    spin();
    const struct {
        std::optional<qint64> minutes;
        // Seconds the unlock should last. No setting and a setting of 0 both give two minutes;
        // otherwise it is the minutes times 60, so 5 gives 300.
        double open;
    } cases[] = {{std::nullopt, 120}, {0, 120}, {1, 60}, {5, 300}};
    for (const auto &c : cases) {
        if (c.minutes)
            defaults->set(QStringLiteral("private.relockMinutes"), *c.minutes);
        else
            defaults->remove(QStringLiteral("private.relockMinutes"));
        auth.answers = {true};
        run(model->privacy().unlock());
        ASSERT_TRUE(model->privacy().unlockedUntil());
        EXPECT_EQ(model->privacy().unlockedUntil()->since(clock.now()), c.open);
        model->privacy().setPrivateProblem(QStringLiteral("Earlier trouble."));
        // Stops an eighth of a second before the end and then goes an eighth past it: for one
        // minute, 59.875 is still open and 60.125 is locked. The relock also clears the problem
        // text set above.
        pass(c.open - 0.125);
        EXPECT_TRUE(model->privacy().unlockedUntil());
        pass(0.25);
        EXPECT_EQ(model->privacy().unlockedUntil(), std::nullopt);
        EXPECT_EQ(model->privacy().privateProblem(), std::nullopt);
    }
    EXPECT_EQ(auth.reasons.first(), QStringLiteral("show private items"));

    // A huge choice is capped at a day; a locked screen ends it at once.
    defaults->set(QStringLiteral("private.relockMinutes"), qint64(1000000000000));
    auth.answers = {true};
    run(model->privacy().unlock());
    // The cap is 1440 minutes, or 86400 seconds.
    EXPECT_EQ(model->privacy().unlockedUntil()->since(clock.now()), 1440 * 60);
    emit events.screenLocked();
    spin();
    EXPECT_EQ(model->privacy().unlockedUntil(), std::nullopt);

    // A failed or impossible check leaves everything locked.
    auth.answers = {false};
    run(model->privacy().unlock());
    EXPECT_EQ(model->privacy().unlockedUntil(), std::nullopt);
    auth.available = false;
    run(model->privacy().unlock());
    EXPECT_EQ(model->privacy().unlockedUntil(), std::nullopt);
}

TEST_F(PrivateMarksTest, ADemoUnlockAsksNoOneAndLastsTwoMinutes)
{
    seed({});
    const auto model = make({QStringLiteral("--demo")});
    run(model->privacy().unlock());
    EXPECT_EQ(model->privacy().unlockedUntil()->since(clock.now()), 120);
    // No reason was recorded, so the demo unlock never reached the authentication of the fixture.
    // In a demo the result of a check comes from the demo state instead.
    EXPECT_TRUE(auth.reasons.isEmpty());
    model->demoState().demoVerifyPasses = false;
    EXPECT_FALSE(run(model->privacy().verify(QStringLiteral("why"))));
    EXPECT_EQ(model->demoState().demoVerifyAsked, 1);
}

TEST_F(PrivateMarksTest, ThePhoneSyncListOfPrivatePeopleIsWrittenOncePerChange)
{
    const Item ann = card(QStringLiteral("ann"), QStringLiteral("Ann"), {QStringLiteral("ann@example.com")});
    seed({ann});
    const auto model = make();
    const QString file = folder + QStringLiteral("/support/cloud/cloud-people.json");
    EXPECT_TRUE(QFileInfo::exists(file)) << "phone sync starts with the model and keeps the list from then on";
    // The file serves as the sign of a write: it is removed before a step and is back only if that
    // step wrote it.
    QFile::remove(file);
    // A second instance over the same model, never started, so its call must write nothing. The
    // model's own instance, used next, is running.
    PhoneSync notStarted(PhoneSync::Services{
        .index = model->index(),
        .privacy = model->privacy(),
        .tasks = model->tasks(),
        .defaults = model->defaults(),
        .options = model->options(),
        .notices = ModelSeam::notices(*model),
        .apps = ModelSeam::apps(*model),
        .upkeep = ModelSeam::upkeep(*model),
    });
    notStarted.keepPeople({ann.id});
    EXPECT_FALSE(QFileInfo::exists(file)) << "nothing before phone sync starts";

    model->phoneSync().keepPeople({ann.id});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[\"contacts:ann\"]"));
    QFile::remove(file);
    // The list is compared with the one last written and not with the disk, so a file that was
    // removed does not come back until the people change.
    model->phoneSync().keepPeople({ann.id});
    EXPECT_FALSE(QFileInfo::exists(file)) << "the same people are not written again";
    model->privacy().setPrivate(ann, true);
    EXPECT_FALSE(QFileInfo::exists(file)) << "marking Ann keeps the same list";
    model->privacy().setPrivate(ann, false);
    EXPECT_TRUE(QFileInfo::exists(file));
}
} // namespace QUILLORY_UNITY_ID
