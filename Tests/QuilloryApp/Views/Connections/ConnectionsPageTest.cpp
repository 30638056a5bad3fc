// The Connections page's model: the demo's page against its reference, with the shown page's
// accessible tree beside it, and the rules of its blocks on a small model whose state each case
// sets.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/AppModel.h"
#include "Model/PhoneSync.h"
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Connections/ConnectionsPage.h"
#include "Views/Connections/ConnectionsPageDump.h"
#include "Views/Connections/ConnectionsView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/AdaptiveGrid.h"
#include "Views/Parts/AppIcons.h"
#include "Views/Parts/PageDump.h"
#include "Views/Parts/SourceMenu.h"
#include "Workspace.h"

#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using Tone = ConnectionsPage::Tone;
using DemoConnections = PageFixture::Test;

// Begins from a seeded New York start and gives each test a new model. The recording workspace is
// a member, so it is in place before SetUp() makes that model; the tests name absent apps in its
// missing set and read what the page tried to open from its calls.
class ConnectionsPageTest : public PageFixture::Test {
protected:
    ConnectionsPageTest() : Test(PageFixture::newYork, PageFixture::Start::seeded) {}

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        // Replaces whatever model the base set up with one made without arguments; the demo needs
        // "--demo", as the test of installed apps shows.
        model = make();
    }

    // Has to stay above the scope, which is built from it: members are made in the order they are
    // declared.
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

// Goes through the page dump's own wording, so a separator reads "-" and an entry that can't be
// chosen ends in "(off)", as in "Open News (off)".
QStringList titles(const QList<MenuEntry> &entries)
{
    QStringList shown;
    for (const QJsonValue &entry : PageDump::menu(entries))
        shown << entry.toString();
    return shown;
}

} // namespace

TEST_F(DemoConnections, ShowsEveryBlockOfTheDemo)
{
    // One comparison covers all blocks of the demo page, so a change to any text, order or state
    // that the dump writes out shows up as a difference from the reference.
    expectMatchesReference(dump(ConnectionsPage(ModelParts::connections(*model))), QStringLiteral("connections.json"));
}

TEST_F(DemoConnections, TheShownPageAsAScreenReaderWalksIt)
{
    // The view is given the model's changes beside its parts, which the plain page in the test
    // above does without.
    ConnectionsView view(ModelParts::connections(*model), model->changes());
    view.resize(1000, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    spin();
    // The tree is read only after the window is on the screen and spin() has returned, so that it
    // is the tree of a shown page.
    expectMatchesReference(AccessibleTree::dump(view), QStringLiteral("connections.a11y.json"));
    expectOperable(view);
}

TEST_F(ConnectionsPageTest, TheStatusLineTakesTheFirstRuleThatApplies)
{
    // The number that opens each description is the rule's rank, and the lowest that applies sets
    // the status. Only the ranks from 4 to 6, where access is refused or needed, make the status a
    // link. Tint marks ranks 3 to 6, which wait for the user, and tertiary marks an app that is
    // not there.
    const struct {
        const char *what;
        Source source;
        std::function<void(AppModel &, RecordingWorkspace &)> set;
        QString status;
        Tone tone;
        bool link;
        QString tooltip;
    } cases[] = {
        {"1 not installed, whatever else", Source::chrome,
         [](AppModel &m, RecordingWorkspace &w) {
             // Chrome is both missing and being read, and the first rule wins: the status is "Not
             // on this Mac" and not "Reading…". The tooltip still tells what the source would
             // need.
             w.missing = {QStringLiteral("com.google.Chrome")};
             ModelSeam::setBusy(m, {Source::chrome});
         },
         QStringLiteral("Not on this Mac"), Tone::tertiary, false, QStringLiteral("Needs Full Disk Access, one switch in System Settings")},
        {"Word needs no app", Source::word, [](AppModel &, RecordingWorkspace &w) { w.missing = {QStringLiteral("com.microsoft.Word")}; },
         QStringLiteral("Every document on this Mac"), Tone::secondary, false, QStringLiteral("Nothing to allow")},
        {"2 being read", Source::notes, [](AppModel &m, RecordingWorkspace &) { ModelSeam::setBusy(m, {Source::notes}); },
         QStringLiteral("Reading\u2026"), Tone::secondary, false, QStringLiteral("macOS asks once to let Quillory read Notes")},
        {"3 waiting for the switch", Source::messages, [](AppModel &m, RecordingWorkspace &) { ModelSeam::setWaitingForDisk(m, {Source::messages}); },
         QStringLiteral("Waiting for the switch in Settings"), Tone::tint, false,
         QStringLiteral("Needs Full Disk Access, one switch in System Settings")},
        {"3 Freeform waits for its shortcut", Source::freeform, [](AppModel &m, RecordingWorkspace &) { ModelSeam::setWaitingForDisk(m, {Source::freeform}); },
         QStringLiteral("Waiting for Add Shortcut"), Tone::tint, false, QStringLiteral("Adds one shortcut to Shortcuts, one tap")},
        {"4 Freeform denied while off", Source::freeform,
         [](AppModel &m, RecordingWorkspace &) { ModelSeam::setAccess(m, {{Source::freeform, Access::denied}}); },
         QStringLiteral("Needs its shortcut: add it again"), Tone::tint, true, QStringLiteral("Adds one shortcut to Shortcuts, one tap")},
        {"5 needs access while on", Source::calendar,
         [](AppModel &m, RecordingWorkspace &) {
             // The same lack of access is worded by whether the source is on. On, it reads "Needs
             // access: allow in Settings"; the next case leaves Calendar off and gets "Allow in
             // System Settings".
             ModelSeam::setEnabled(m, {Source::calendar});
             ModelSeam::setNeedsAccess(m, {Source::calendar});
         },
         QStringLiteral("Needs access: allow in Settings"), Tone::tint, true, QStringLiteral("Asks once, the first time you switch it on")},
        {"5 needs access while off", Source::calendar, [](AppModel &m, RecordingWorkspace &) { ModelSeam::setNeedsAccess(m, {Source::calendar}); },
         QStringLiteral("Allow in System Settings"), Tone::tint, true, QStringLiteral("Asks once, the first time you switch it on")},
        {"6 denied while off", Source::contacts, [](AppModel &m, RecordingWorkspace &) { ModelSeam::setAccess(m, {{Source::contacts, Access::denied}}); },
         QStringLiteral("Allow in System Settings"), Tone::tint, true, QStringLiteral("Asks once, the first time you switch it on")},
        {"7 off", Source::safari, [](AppModel &, RecordingWorkspace &) {}, QStringLiteral("Reading List, bookmarks, tabs"), Tone::secondary, false,
         QStringLiteral("Needs Full Disk Access, one switch in System Settings")},
        {"8 a count, grouped", Source::notes,
         [](AppModel &m, RecordingWorkspace &) {
             // A count is grouped by thousands, so 1204 reads "1,204 notes".
             ModelSeam::setEnabled(m, {Source::notes});
             ModelSeam::setCounts(m, {{Source::notes, 1204}});
         },
         QStringLiteral("1,204 notes"), Tone::secondary, false, QStringLiteral("macOS asks once to let Quillory read Notes")},
        {"8 denied but on shows its count", Source::contacts,
         [](AppModel &m, RecordingWorkspace &) {
             // A refusal counts only while the source is off, as in case 6. Switched on, Contacts
             // falls through to the last rule and shows its count, and a count of one takes the
             // singular "1 person".
             ModelSeam::setEnabled(m, {Source::contacts});
             ModelSeam::setAccess(m, {{Source::contacts, Access::denied}});
             ModelSeam::setCounts(m, {{Source::contacts, 1}});
         },
         QStringLiteral("1 person"), Tone::secondary, false, QStringLiteral("Asks once, the first time you switch it on")},
        {"8 empty with a reason", Source::books,
         [](AppModel &m, RecordingWorkspace &) {
             // A reason for an empty source takes the place of both the count and the usual
             // tooltip. Without one, the case after this shows "0 highlights" and the usual
             // tooltip.
             ModelSeam::setEnabled(m, {Source::books});
             ModelSeam::setWhyNone(m, {{Source::books, QStringLiteral("No highlights yet")}});
         },
         QStringLiteral("No highlights yet"), Tone::secondary, false, QStringLiteral("No highlights yet")},
        {"8 empty", Source::books, [](AppModel &m, RecordingWorkspace &) { ModelSeam::setEnabled(m, {Source::books}); }, QStringLiteral("0 highlights"),
         Tone::secondary, false, QStringLiteral("Needs Full Disk Access, one switch in System Settings")},
    };
    for (const auto &c : cases) {
        // A new model for every case, since busy, waiting, access and counts are set one by one
        // and would otherwise carry over.
        model = make();
        // The workspace belongs to the fixture and not to the model, so its missing apps have to
        // be cleared separately.
        workspace.missing.clear();
        c.set(*model, workspace);
        // The page is made after the case has set its state, and the card is looked up by source,
        // wherever it stands on the page.
        const ConnectionsPage::ConnectorCard card = ConnectionsPage(ModelParts::connections(*model)).card(c.source);
        EXPECT_EQ(card.status, c.status) << c.what;
        EXPECT_EQ(card.tone, c.tone) << c.what;
        EXPECT_EQ(card.statusIsLink, c.link) << c.what;
        EXPECT_EQ(card.tooltip, c.tooltip) << c.what;
    }
}

TEST_F(ConnectionsPageTest, TheSwitchShowsOnWhileWaitingAndIsOffLimitsWhileReadingOrMissing)
{
    // Each of the three sources is put in one state, so their cards can be compared on a single
    // page.
    ModelSeam::setWaitingForDisk(*model, {Source::messages});
    ModelSeam::setBusy(*model, {Source::notes});
    workspace.missing = {QStringLiteral("com.google.Chrome")};
    const ConnectionsPage page(ModelParts::connections(*model));
    // switchOn is what the switch shows and on is whether the source is really on. While Messages
    // waits for access the two differ, and the switch can still be used, so the user can take the
    // choice back.
    EXPECT_TRUE(page.card(Source::messages).switchOn);
    EXPECT_FALSE(page.card(Source::messages).on);
    EXPECT_TRUE(page.card(Source::messages).switchEnabled);
    // A source being read and one whose app is missing both lock the switch, though only the
    // missing one counts as not installed.
    EXPECT_FALSE(page.card(Source::notes).switchEnabled);
    EXPECT_FALSE(page.card(Source::chrome).switchEnabled);
    EXPECT_FALSE(page.card(Source::chrome).installed);
}

TEST_F(ConnectionsPageTest, ThePhoneButtonShowsForTravellingSourcesOnlyWhileSyncIsOn)
{
    // Notes and Calendar are switched on and Mail is left off, so that each reason for having no
    // phone button gets its own case.
    ModelSeam::setEnabled(*model, {Source::notes, Source::calendar});
    // Being on is not enough: with sync off even Notes, which can travel, has no button.
    EXPECT_FALSE(ConnectionsPage(ModelParts::connections(*model)).card(Source::notes).phone) << "sync is off";
    model->phoneSync().setSyncOn(true);
    const ConnectionsPage page(ModelParts::connections(*model));
    EXPECT_FALSE(page.card(Source::calendar).phone) << "Calendar never travels";
    EXPECT_FALSE(page.card(Source::mail).phone) << "Mail is off";
    // phone is an optional, so it has to be there before the lines below read through it.
    ASSERT_TRUE(page.card(Source::notes).phone);
    EXPECT_EQ(page.card(Source::notes).phone->symbol, QStringLiteral("iphone"));
    EXPECT_EQ(page.card(Source::notes).phone->tooltip, QStringLiteral("On your iPhone too. Click to keep Notes on this Mac only."));
    // The same page object shows the change right after, so card() reads the model on each call
    // and keeps no copy from when the page was made.
    page.togglePhone(Source::notes);
    ASSERT_TRUE(page.card(Source::notes).phone);
    // The button stays when Notes is kept off the phone, since it is also the way back; only its
    // symbol and wording change.
    EXPECT_EQ(page.card(Source::notes).phone->symbol, QStringLiteral("iphone.slash"));
    EXPECT_EQ(page.card(Source::notes).phone->tooltip, QStringLiteral("This Mac only. Click to show Notes on your iPhone too."));
    EXPECT_EQ(page.card(Source::notes).phone->accessibleName, QStringLiteral("Kept off iPhone"));
}

TEST_F(ConnectionsPageTest, TheStepCardsFollowTheSourcesThatWait)
{
    // The sentence names one source that waits for Full Disk Access and counts the others: three
    // waiting give "Mail and 2 more". A set has no order, so the name must follow an order of the
    // page's own. Freeform waits for its shortcut and gets the other card, so with Mail it is not
    // counted and the text stays singular. Calendar waits for neither and gives no card.
    const struct {
        QSet<Source> waiting;
        std::optional<QString> disk;
        bool shortcut;
    } cases[] = {
        {{Source::messages, Source::books}, QStringLiteral("Books and 1 more need Full Disk Access. Settings opens on the right page: turn on Quillory there, then come back."), false},
        {{Source::freeform}, std::nullopt, true},
        {{Source::freeform, Source::mail}, QStringLiteral("Mail needs Full Disk Access. Settings opens on the right page: turn on Quillory there, then come back."), true},
        {{Source::mail, Source::messages, Source::stickies}, QStringLiteral("Mail and 2 more need Full Disk Access. Settings opens on the right page: turn on Quillory there, then come back."), false},
        {{Source::calendar}, std::nullopt, false},
    };
    for (const auto &c : cases) {
        // Sets the whole set of waiting sources, so nothing is left over from the case before.
        ModelSeam::setWaitingForDisk(*model, c.waiting);
        const ConnectionsPage page(ModelParts::connections(*model));
        const std::optional<ConnectionsPage::StepCard> disk = page.diskCard();
        // Reduces the card to its text but keeps an absent card as an empty optional, so that one
        // comparison covers both outcomes.
        EXPECT_EQ(disk ? std::optional<QString>(disk->text) : std::nullopt, c.disk);
        EXPECT_EQ(bool(page.shortcutCard()), c.shortcut);
    }
    // The last case left only Calendar waiting, which has no shortcut card, so Freeform is set
    // again before the card is read through without a check.
    ModelSeam::setWaitingForDisk(*model, {Source::freeform});
    const ConnectionsPage::StepCard shortcut = *ConnectionsPage(ModelParts::connections(*model)).shortcutCard();
    EXPECT_EQ(shortcut.title, QStringLiteral("1 tap in Shortcuts"));
    EXPECT_EQ(shortcut.button, QStringLiteral("Show again"));
}

TEST_F(ConnectionsPageTest, TheLastShelfNamesTheAppsThisMachineLacks)
{
    const QString chrome = QStringLiteral("com.google.Chrome");
    const QString edge = QStringLiteral("com.microsoft.edgemac");
    const QString firefox = QStringLiteral("org.mozilla.firefox");
    // The last shelf has nine cards when every app is there, and loses one for each missing app,
    // which the note names instead. A source that is on keeps its card even when its app is
    // missing: with three missing and Edge on, the shelf holds 9 - 2 = 7 cards and the note leaves
    // Edge out.
    const struct {
        QSet<QString> missing;
        QSet<Source> enabled;
        std::optional<QString> note;
        qsizetype cards;
    } cases[] = {
        {{}, {}, std::nullopt, 9},
        {{chrome}, {}, QStringLiteral("Chrome join these once it's on this Mac."), 8},
        {{chrome, edge}, {}, QStringLiteral("Chrome and Edge join these once they're on this Mac."), 7},
        {{chrome, edge, firefox}, {}, QStringLiteral("Chrome, Edge, and Firefox join these once they're on this Mac."), 6},
        {{chrome, edge, firefox}, {Source::edge}, QStringLiteral("Chrome and Firefox join these once they're on this Mac."), 7},
    };
    for (const auto &c : cases) {
        // Both sets are replaced in every case, so one model can serve them all.
        workspace.missing = c.missing;
        ModelSeam::setEnabled(*model, c.enabled);
        const ConnectionsPage::ShelfSection more = ConnectionsPage(ModelParts::connections(*model)).shelves().last();
        EXPECT_EQ(more.note, c.note);
        EXPECT_EQ(more.cards.size(), c.cards);
    }
}

TEST_F(ConnectionsPageTest, AccountCardsTellWhatEachKindOfAccountFills)
{
    // Nothing has been read yet, so the hint asks for a source to be switched on and each card
    // reads "Not checked yet".
    const ConnectionsPage before(ModelParts::connections(*model));
    EXPECT_EQ(before.accountsHint(), QStringLiteral("Switch on Calendar, Contacts or Mail and Quillory shows which accounts fill them"));
    for (const ConnectionsPage::AccountCard &card : before.accounts()) {
        EXPECT_EQ(card.status, QStringLiteral("Not checked yet"));
        // addEnabled is an optional, and the test meets all three of its values: false before
        // accounts are read, empty for iCloud, which has an account, and true for the card that
        // still offers to add one.
        EXPECT_EQ(card.addEnabled, false);
        EXPECT_FALSE(card.lit);
    }

    LinkedAccounts accounts;
    accounts.read = LinkedAccounts::Read::system;
    accounts.count = {{Provider::icloud, 1}};
    // Counts and feeds are separate. iCloud has a count and fills Calendar; Google fills three
    // sources but has no count, which tests that its card is then worded by what it fills.
    accounts.feeds = {{Provider::icloud, {Source::calendar}}, {Provider::google, {Source::mail, Source::calendar, Source::contacts}}};
    ModelSeam::setAccounts(*model, accounts);
    // With Calendar alone switched on, the icons can show both sides: a source that is filled and
    // on here, and one that is filled but off.
    ModelSeam::setEnabled(*model, {Source::calendar});
    const ConnectionsPage page(ModelParts::connections(*model));
    EXPECT_EQ(page.accountsHint(), QStringLiteral("Added in System Settings. They fill Apple's apps, and those fill Quillory"));
    const QList<ConnectionsPage::AccountCard> cards = page.accounts();
    // Five cards, of which the checks below index the first, the second and the last: iCloud,
    // Google and the card for other accounts.
    ASSERT_EQ(cards.size(), 5);
    // The app count covers what the account fills: one account and Calendar make "1 account · 1
    // app".
    EXPECT_EQ(cards[0].status, QStringLiteral("1 account \u00B7 1 app"));
    ASSERT_EQ(cards[0].icons.size(), 1);
    EXPECT_EQ(cards[0].icons[0].help, QStringLiteral("Fills Calendar, which is on here"));
    EXPECT_EQ(cards[0].addEnabled, std::nullopt);
    // The sources were given as Mail, Calendar, Contacts and are listed as Calendar, Contacts,
    // Mail, which also puts Contacts at icon 1 for the two checks below.
    EXPECT_EQ(cards[1].status, QStringLiteral("Fills Calendar, Contacts, and Mail"));
    EXPECT_EQ(cards[1].icons[1].help, QStringLiteral("Fills Contacts. Switch Contacts on above to bring it in"));
    EXPECT_FALSE(cards[1].icons[1].enabled);
    EXPECT_EQ(cards[4].status, QStringLiteral("Work mail, CalDAV and CardDAV"));
    EXPECT_EQ(cards[4].addEnabled, true);
    EXPECT_FALSE(cards[4].lit);

    // A provider that fills something gets "Change" and one entry for each app it fills. Yahoo and
    // the other accounts fill nothing here, so their menus hold a single entry that adds an
    // account.
    EXPECT_EQ(titles(page.accountMenu(Provider::google)),
              (QStringList{QStringLiteral("Change Google in System Settings"), QStringLiteral("Open Calendar"), QStringLiteral("Open Contacts"),
                           QStringLiteral("Open Mail")}));
    EXPECT_EQ(titles(page.accountMenu(Provider::other)), QStringList{QStringLiteral("Add a work or other account")});
    EXPECT_EQ(titles(page.accountMenu(Provider::yahoo)), QStringList{QStringLiteral("Add a Yahoo account")});
    // Index 3 is "Open Mail", after the "Change" entry, Calendar and Contacts.
    page.accountMenu(Provider::google)[3].action();
    page.accountMenu(Provider::yahoo)[0].action();
    // Mail is opened by its identifier, and adding an account opens the settings pane by its
    // address. The workspace only records the two, so no app is started by the test.
    EXPECT_EQ(workspace.calls, (QStringList{QStringLiteral("open com.apple.mail"),
                                            QStringLiteral("url x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension")}));
}

TEST_F(ConnectionsPageTest, WhatItWillAskCountsThePicks)
{
    // With nothing switched on the title has no count, and the cards describe the sources in
    // general instead of the user's picks.
    EXPECT_EQ(ConnectionsPage(ModelParts::connections(*model)).asksTitle(), QStringLiteral("What it will ask"));
    QList<ConnectionsPage::AskCard> asks = ConnectionsPage(ModelParts::connections(*model)).asks();
    EXPECT_EQ(asks[0].title, QStringLiteral("One quick prompt each"));
    // Freeform is not among these icons, although it does appear below once it is picked.
    EXPECT_EQ(asks[0].icons, (QStringList{QStringLiteral("com.apple.iCal"), QStringLiteral("com.apple.reminders"), QStringLiteral("com.apple.AddressBook"),
                                          QStringLiteral("com.apple.Photos"), QStringLiteral("com.apple.Notes")}));
    EXPECT_EQ(asks[1].icons.size(), 4);
    EXPECT_TRUE(asks[2].icons.isEmpty());

    ModelSeam::setEnabled(*model, {Source::messages});
    EXPECT_EQ(ConnectionsPage(ModelParts::connections(*model)).asksTitle(), QStringLiteral("What it will ask, for your 1 pick"));
    asks = ConnectionsPage(ModelParts::connections(*model)).asks();
    // Messages needs Full Disk Access and no prompt, so the prompt card has nothing to count and
    // keeps its general title.
    EXPECT_EQ(asks[0].title, QStringLiteral("One quick prompt each"));
    // Once there is a pick, this card narrows from its four icons to those picked.
    EXPECT_EQ(asks[1].icons, QStringList{QStringLiteral("com.apple.MobileSMS")});

    // Three picks but only two prompts: Finder counts in the title and in the footer, yet adds no
    // icon to the prompt card.
    ModelSeam::setEnabled(*model, {Source::calendar, Source::freeform, Source::finder});
    EXPECT_EQ(ConnectionsPage(ModelParts::connections(*model)).asksTitle(), QStringLiteral("What it will ask, for your 3 picks"));
    asks = ConnectionsPage(ModelParts::connections(*model)).asks();
    EXPECT_EQ(asks[0].title, QStringLiteral("2 quick prompts"));
    EXPECT_EQ(asks[0].icons, (QStringList{QStringLiteral("com.apple.iCal"), QStringLiteral("com.apple.freeform")}));
    EXPECT_EQ(ConnectionsPage(ModelParts::connections(*model)).footerCount(), QStringLiteral("3 on"));
}

TEST_F(ConnectionsPageTest, TilesAreTheFixedAppsThenTheAddedOnes)
{
    // Stands in for the panel where the user chooses apps. It returns Slack twice and Maps once,
    // to test what happens to duplicates and to an app that brings no new tile.
    model->chooseApps = [](const AppModel::AppPanel &) {
        return std::optional<QList<Workspace::App>>(QList<Workspace::App>{{QStringLiteral("Slack"), QStringLiteral("com.tinyspeck.slackmacgap")},
                                                                         {QStringLiteral("Slack"), QStringLiteral("com.tinyspeck.slackmacgap")},
                                                                         {QStringLiteral("Maps"), QStringLiteral("com.apple.Maps")}});
    };
    workspace.missing = {QStringLiteral("com.apple.news")};
    ConnectionsPage(ModelParts::connections(*model)).addApps();
    // Adding the same apps again must change nothing, which the count of tiles below depends on.
    ConnectionsPage(ModelParts::connections(*model)).addApps();
    const QList<ConnectionsPage::LaunchTile> tiles = ConnectionsPage(ModelParts::connections(*model)).tiles();
    // Seven fixed tiles and one for Slack. Six apps were chosen over the two calls, but repeats
    // are dropped and Maps adds no tile.
    ASSERT_EQ(tiles.size(), 8);
    EXPECT_EQ(tiles[0].help, QStringLiteral("Your watchlist stays inside Stocks."));
    // Stocks has a help text of its own, while a missing app such as News says so in place of its
    // usual help.
    EXPECT_EQ(tiles[1].help, QStringLiteral("News is not on this Mac"));
    EXPECT_FALSE(tiles[1].installed);
    EXPECT_FALSE(tiles[4].removable);
    // The menu of a missing app still holds its entry to open it, but switched off, and a fixed
    // tile has nothing to remove.
    EXPECT_EQ(titles(ConnectionsPage(ModelParts::connections(*model)).tileMenu(tiles[1])), QStringList{QStringLiteral("Open News (off)")});
    // Added apps come after the fixed ones, so the first of them is at index 7. The tile is
    // copied, as it is used again for the menus below.
    const ConnectionsPage::LaunchTile slack = tiles[7];
    EXPECT_TRUE(slack.removable);
    // The panel called it "Slack", but the tile does not use that name: "slackmacgap" is the end
    // of the identifier, with a capital put on it.
    EXPECT_EQ(slack.name, QStringLiteral("Slackmacgap")) << "no name on this machine: the identifier's last part stands in";
    EXPECT_EQ(slack.help, QStringLiteral("Opens Slackmacgap"));
    EXPECT_EQ(titles(ConnectionsPage(ModelParts::connections(*model)).tileMenu(slack)),
              (QStringList{QStringLiteral("Open Slackmacgap"), QStringLiteral("-"), QStringLiteral("Remove from Quillory")}));
    // The separator counts as an entry, so "Remove from Quillory" is at index 2.
    ConnectionsPage(ModelParts::connections(*model)).tileMenu(slack)[2].action();
    EXPECT_EQ(ConnectionsPage(ModelParts::connections(*model)).tiles().size(), 7);
}

TEST_F(ConnectionsPageTest, ThePageAndTheModelAgreeOnWhatIsInstalled)
{
    const QString chrome = QStringLiteral("com.google.Chrome");
    // The workspace is what all three answers below go back to: the model's, the icons' and the
    // card's. If they differed, a card could offer an app that its icon treats as missing.
    workspace.missing = {chrome, QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("com.apple.stocks")};
    EXPECT_FALSE(model->isInstalled(chrome));
    EXPECT_FALSE(AppIcons::isInstalled(chrome));
    EXPECT_FALSE(ConnectionsPage(ModelParts::connections(*model)).card(Source::chrome).installed);

    // The demo stands for a machine with every app it shows, whatever this one has.
    model = make({QStringLiteral("--demo")});
    // The three apps are still in the workspace's missing set, so the answers change only because
    // of the demo. AppIcons is given no model and has to follow the new one as well.
    for (const QString &app : {chrome, QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("com.apple.stocks")}) {
        EXPECT_TRUE(model->isInstalled(app)) << app.toStdString();
        EXPECT_TRUE(AppIcons::isInstalled(app)) << app.toStdString();
    }
    EXPECT_TRUE(ConnectionsPage(ModelParts::connections(*model)).card(Source::chrome).installed);
    // With the app counted as installed, the rule for missing apps no longer applies and the
    // status comes from a later one.
    EXPECT_NE(ConnectionsPage(ModelParts::connections(*model)).card(Source::chrome).status, QStringLiteral("Not on this Mac"));
}

TEST(AdaptiveColumnsTest, ColumnsFitTheWidth)
{
    // As many columns as fit at the least width of 220 with gaps of 12, and at least one. 464
    // holds two, each (464 - 12) / 2 = 226; 451 is one pixel short of two, so its one column stops
    // at the greatest width, 300. 2000 holds eight: (2000 - 7 × 12) / 8 = 239.5, cut to 239. Below
    // 220 the single column shrinks with the space, and a width of zero or less gives one column
    // of width 0.
    const struct {
        int width;
        AdaptiveColumns::Columns columns;
    } cases[] = {{451, {1, 300}}, {464, {2, 226}},  {1092, {4, 264}}, {100, {1, 100}},
                 {231, {1, 231}}, {232, {1, 232}}, {2000, {8, 239}}, {0, {1, 0}}, {-40, {1, 0}}};
    for (const auto &c : cases)
        EXPECT_EQ(AdaptiveColumns::fit(c.width, 220, 300, 12), c.columns) << c.width;
    // With the least and greatest width equal, columns keep their size and the rest stays empty:
    // three of 76 with two gaps of 6 take 240 of the 300, and a fourth would need 322.
    EXPECT_EQ(AdaptiveColumns::fit(300, 76, 76, 6), (AdaptiveColumns::Columns{3, 76}));
}

} // namespace QUILLORY_UNITY_ID
