// The tray panel's private face worked out from the model: the demo's private things as a
// whole, then the sections, leads, counts, the problem and the texts that follow the clock,
// the screens and the key map.
#include "Model/AppModel.h"
#include "Model/ItemQueries.h"
#include "Model/Keys.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "Views/Panel/PanelDump.h"
#include "Views/Panel/PrivatePanelModel.h"

namespace QUILLORY_UNITY_ID {

namespace {

// These tests check what the tray panel offers once it is unlocked: kept people, kept items,
// locked notes and the texts around them. The seeded tests fill the index first, then make the
// model, unlock it and mark items private. Each of them then builds a panel to read the outcome.
// Menu actions change the model and not the panel they came from, so their effect is read from a
// new panel. The countdown and the list height are plain static functions and are tested without a
// model.
PrivatePanelModel panelOf(AppModel &model)
{
    return PrivatePanelModel(
        {.privacy = model.privacy(), .keys = model.keys(), .time = model.time(), .sources = model.sources(), .items = model.items()});
}

using DemoPrivatePanel = PageFixture::Test;

TEST_F(DemoPrivatePanel, ListsTheDemosPrivateThings)
{
    // The unlock ends two minutes after the fixture's clock, so the dump is taken from an unlocked
    // panel with a known time left.
    model->privacy().setUnlockedUntil(clock.now().adding(120));
    expectMatchesReference(dump(panelOf(*model)), QStringLiteral("private-panel.json"));
}

TEST(PrivatePanelCountdown, ReadsTheWholeSecondsLeft)
{
    // The date itself doesn't matter, since only the distance from it to the end is shown.
    const Date at{800000000};
    struct Case {
        std::optional<double> left;
        const char *text;
    };
    // Fractions are cut off and not rounded: 65.99 seconds read 1:05. Minutes don't roll over into
    // hours, so 125 minutes read 125:00. A missing end and one already past both read 0:00.
    const Case cases[] = {
        {0.9, "locks in 0:00"},     {1, "locks in 0:01"},          {65, "locks in 1:05"},
        {65.99, "locks in 1:05"},   {125 * 60, "locks in 125:00"}, {std::nullopt, "locks in 0:00"},
        {-30, "locks in 0:00"},     {120, "locks in 2:00"},
    };
    for (const Case &c : cases) {
        // An absent number becomes an absent end, which is a different input from an end equal to
        // now.
        const std::optional<Date> end = c.left ? std::optional<Date>(at.adding(*c.left)) : std::nullopt;
        EXPECT_EQ(PrivatePanelModel::countdown(end, at), QString::fromUtf8(c.text)) << (c.left ? *c.left : -1);
    }
}

TEST(PrivatePanelListCap, FollowsTheLowestScreen)
{
    struct Case {
        QList<int> heights;
        int cap;
    };
    // The figures fit the lowest height less 260, held between 200 and 440. So 461 gives 201, 460
    // gives exactly 200, and 400 would give 140 but is raised to 200. With no screen at all the
    // cap is 440.
    const Case cases[] = {
        {{700}, 440}, {{400}, 200}, {{}, 440}, {{1000, 700}, 440}, {{460}, 200}, {{461}, 201},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrivatePanelModel::listCap(c.heights), c.cap) << c.heights.size();
}

using PageFixture::berlin;

// Starts from the same seeded Berlin day as the dates below, 13 March, which makes 9:15 "today"
// and 10 March an older day.
class PrivatePanelModelTest : public PageFixture::Test {
protected:
    PrivatePanelModelTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        Item card = ItemFactory::item(Source::contacts, QStringLiteral("lee"), QStringLiteral("Lee Park"));
        card.kind = QStringLiteral("person");
        // The same handle is given to the message below, and this is what ties the message to Lee.
        // Kim's handle appears on no other item.
        card.handles = {QStringLiteral("+15550100")};
        Item lone = ItemFactory::item(Source::contacts, QStringLiteral("kim"), QStringLiteral("Kim Ode"));
        lone.kind = QStringLiteral("person");
        lone.handles = {QStringLiteral("+15550199")};
        Item text = ItemFactory::item(Source::messages, QStringLiteral("hello"), QStringLiteral("Hello"));
        text.handles = {QStringLiteral("+15550100")};
        text.modified = berlin(3, 13, 9, 15);
        Item old = ItemFactory::item(Source::notes, QStringLiteral("old"), QStringLiteral("Old plan"));
        old.modified = berlin(3, 10, 8);
        // It has no modified date, for the lead that has to stay empty.
        Item undated = ItemFactory::item(Source::notes, QStringLiteral("undated"), QStringLiteral("Undated"));
        QList<Item> items{card, lone, text, old, undated};
        for (int at = 0; at < 7; ++at) {
            Item note = ItemFactory::item(Source::notes, QStringLiteral("locked-%1").arg(at), QStringLiteral("Locked %1").arg(at));
            note.kind = QStringLiteral("locked");
            // The hours run from 20:00 for "Locked 0" down to 14:00 for "Locked 6", so the number
            // in the title is also the rank from newest to oldest.
            note.modified = berlin(3, 12, 20 - at);
            items.append(note);
        }
        // The items have to be seeded before the model is made below.
        seed(items);
        // Not launched: its first reads would replace these items with the empty stores' own.
        model = make();
        // The unlock is set on the privacy gate of the new model, so it has to come after make().
        model->privacy().setUnlockedUntil(clock.now().adding(120));
    }

    void keepPrivate(const QString &id)
    {
        // Ids have the form source:key, such as "notes:old". The item is looked up in the model
        // because setPrivate takes the item and not its id.
        const std::optional<Item> item = model->items().item(id);
        // A failure here ends only this helper; the calling test goes on and fails in its own
        // checks.
        ASSERT_TRUE(item) << id.toStdString();
        model->privacy().setPrivate(*item, true);
    }
};

TEST_F(PrivatePanelModelTest, ShowsTheEmptyTextOrTheSectionsThereAre)
{
    // Only Notes is taken out, and the other sources stay as they were. Nothing has been marked
    // private yet, so no section is left to show.
    ModelSeam::setEnabled(*model, model->sources().enabled() - AppModel::SourceSet{Source::notes});
    const PrivatePanelModel nothing(panelOf(*model));
    EXPECT_EQ(nothing.emptyText(), QStringLiteral("Nothing kept private yet. Right-click anything in Quillory and pick Keep private."));
    EXPECT_TRUE(nothing.lockedNotes().isEmpty()) << "Notes is off, though the index keeps its locked notes";

    ModelSeam::setEnabled(*model, model->sources().enabled() + AppModel::SourceSet{Source::notes});
    const PrivatePanelModel notesOnly(panelOf(*model));
    EXPECT_EQ(notesOnly.emptyText(), std::nullopt);
    EXPECT_TRUE(notesOnly.people().isEmpty());
    EXPECT_TRUE(notesOnly.items().isEmpty());
    // The cap applies to the lines shown, which are then "Locked 0" to "Locked 4".
    ASSERT_EQ(notesOnly.lockedNotes().size(), 5) << "seven locked notes show five";
    const MenuBarPanelModel::Line &first = notesOnly.lockedNotes()[0];
    EXPECT_EQ(first.title, QStringLiteral("Locked 0"));
    // A locked note has no lead, and its trail says where it can be opened.
    EXPECT_EQ(first.lead, QString());
    EXPECT_EQ(first.trail, QStringLiteral("Open in Notes ↗"));
    EXPECT_EQ(first.bundleID, bundleID(Source::notes));

    // A locked note kept private itself is listed once, with the private items.
    keepPrivate(QStringLiteral("notes:locked-0"));
    const PrivatePanelModel marked(panelOf(*model));
    ASSERT_EQ(marked.items().size(), 1);
    // With "Locked 0" moved to the private items, the list of locked notes begins with the next
    // newest.
    EXPECT_EQ(marked.lockedNotes()[0].title, QStringLiteral("Locked 1"));
}

TEST_F(PrivatePanelModelTest, WordsThePeopleAndTheItemsLeads)
{
    // Two people and two notes are marked. The message follows further down, once it has been
    // changed.
    for (const char *id : {"contacts:lee", "contacts:kim", "notes:old", "notes:undated"})
        keepPrivate(QString::fromLatin1(id));
    // This is a copy, so clearing its handles does nothing until the index is given the changed
    // item.
    Item today = *model->items().item(QStringLiteral("messages:hello"));
    today.handles.clear();
    // Without the handle the message no longer belongs to Lee, so both people come out at "0
    // items". It is replaced before being marked, so that the mark is made from the changed item.
    model->index().replace(Source::messages, {today});
    keepPrivate(QStringLiteral("messages:hello"));

    const PrivatePanelModel panel(panelOf(*model));
    // Collected by title so that the order of the people isn't part of this check.
    QHash<QString, QString> counts;
    for (const PrivatePanelModel::PersonRow &row : panel.people())
        counts.insert(row.person.title, row.count);
    EXPECT_EQ(counts, (QHash<QString, QString>{{QStringLiteral("Lee Park"), QStringLiteral("0 items")},
                                               {QStringLiteral("Kim Ode"), QStringLiteral("0 items")}}));
    QHash<QString, QString> leads;
    for (const MenuBarPanelModel::Line &line : panel.items())
        leads.insert(line.title, line.lead);
    // Something modified today leads with its time, something older with its day, and something
    // undated with nothing.
    EXPECT_EQ(leads, (QHash<QString, QString>{{QStringLiteral("Hello"), QStringLiteral("9:15 AM")},
                                              {QStringLiteral("Old plan"), QStringLiteral("Mar 10")},
                                              {QStringLiteral("Undated"), QString()}}));
}

TEST_F(PrivatePanelModelTest, CountsAPersonsItemsInOtherApps)
{
    keepPrivate(QStringLiteral("contacts:lee"));
    const PrivatePanelModel panel(panelOf(*model));
    ASSERT_EQ(panel.people().size(), 1);
    // The one item is the message that shares Lee's handle. The contact card isn't counted, and
    // the wording is singular.
    EXPECT_EQ(panel.people()[0].count, QStringLiteral("1 item"));
    const QList<MenuEntry> menu = panel.personMenu(panel.people()[0].person);
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_EQ(menu.constLast().title, QStringLiteral("Stop keeping private"));
    // The entry's action is run directly, without a menu on screen. The panel above still lists
    // Lee from before, so a new one is built for the check.
    menu.constLast().action();
    EXPECT_TRUE(panelOf(*model).people().isEmpty());
}

TEST_F(PrivatePanelModelTest, AFailedUnmarkShowsUntilLockNow)
{
    keepPrivate(QStringLiteral("notes:old"));
    // The panel that made this menu is a temporary and gone after this statement. The action is
    // run near the end of the test, so it must not depend on that panel.
    const QList<MenuEntry> menu = panelOf(*model).itemMenu(*model->items().item(QStringLiteral("notes:old")));
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0].title, QStringLiteral("Stop keeping private"));
    // The model's own tests make the index refuse; here its sentence stands in.
    model->privacy().setPrivateProblem(QStringLiteral("Nothing was unmarked. Check the row and try again."));
    EXPECT_EQ(panelOf(*model).problem(), QStringLiteral("Nothing was unmarked. Check the row and try again."));

    // Locking clears both the end of the unlock and the problem text.
    PrivatePanelModel::lockNow(model->privacy());
    EXPECT_EQ(model->privacy().unlockedUntil(), std::nullopt);
    EXPECT_EQ(panelOf(*model).problem(), std::nullopt);
    // The mark can still be removed after locking, because the action works on the model and not
    // on the unlocked state.
    menu[0].action();
    EXPECT_TRUE(panelOf(*model).items().isEmpty());
}

TEST_F(PrivatePanelModelTest, TheQuickHideButtonNamesTheBoundKey)
{
    EXPECT_EQ(panelOf(*model).hideTitle(), QStringLiteral("Quick hide Ctrl+K"));
    // The code 38 stands for the key whose text is J, as the expected title shows.
    const quint16 j = 38;
    // The command modifier is worded as Ctrl, and it comes before Shift.
    model->keys().set(KeyAction::quickHide, KeyCombo{j, KeyCombo::keyText(j).value_or(QString()), KeyMods::command | KeyMods::shift});
    EXPECT_EQ(panelOf(*model).hideTitle(), QStringLiteral("Quick hide Ctrl+Shift+J"));
    // Without a binding only the words are left, with no trailing space.
    model->keys().set(KeyAction::quickHide, std::nullopt);
    EXPECT_EQ(panelOf(*model).hideTitle(), QStringLiteral("Quick hide"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
