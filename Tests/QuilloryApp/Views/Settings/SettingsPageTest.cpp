// The Settings page's model: the demo's page against its reference, the wordings of its
// sections as tables, and the rules of the Home cards, the agents and the bound settings on a
// small model whose state each case sets.
#include "Model/HomeLayout.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Agent/Agent.h"
#include "BundleInfo.h"
#include "CloudSync/CloudHold.h"
#include "CloudSync/CloudStatus.h"
#include "Connectors/LinkedAccounts.h"
#include "LoginItem.h"
#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/KeyCombo.h"
#include "Model/KeyMap.h"
#include "Model/Keys.h"
#include "Model/QuickHide.h"
#include "Model/When.h"
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/PageDump.h"
#include "Views/Parts/ZoneButton.h"
#include "Views/Settings/SettingsDump.h"
#include "Views/Settings/SettingsPage.h"
#include "Views/Settings/SettingsView.h"

#include <QFile>
#include <QScrollArea>

namespace QUILLORY_UNITY_ID {

namespace {

// Gives the view a way to make the button and not a button, so a new one comes from each call. The
// button has no parent yet, so whoever calls must take it over. The model is held by reference and
// must outlive the returned function.
std::function<QWidget *()> zoneButton(AppModel &model)
{
    return [&model] { return new ZoneButton(model.time(), model.changes()); };
}

using Row = SettingsPage::Row;
using Section = SettingsPage::Section;
using Tone = SettingsPage::Tone;

// A fixed bundle for the pages whose About section is compared.
void writeBundle(const QString &folder, const QByteArray &entries)
{
    // The folder may not exist yet. mkpath makes it with its parents and is content if it is
    // already there.
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Info.plist"));
    // ASSERT_TRUE leaves only this helper, which therefore has to return void; the calling test
    // goes on. The file is truncated, so a shorter list of entries leaves nothing behind of a
    // longer one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The entries are put between the dict tags as they are, so they must be well-formed key and
    // value pairs.
    file.write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>") + entries +
               QByteArrayLiteral("</dict></plist>\n"));
}

// Gives a copy of the section as the page has it at this call. Call it again after a change, since
// an earlier copy does not follow. An empty result means that the page has no such section, which
// some cases expect.
std::optional<Section> section(const SettingsPage &page, const QString &name)
{
    for (const Section &each : page.sections()) {
        if (each.name == name)
            return each;
    }
    return std::nullopt;
}

// Empty both when the section is missing and when the section has no such row. A caller that uses
// the result straight away relies on the row being there.
std::optional<Row> row(const SettingsPage &page, const QString &sectionName, const QString &rowName)
{
    if (const std::optional<Section> found = section(page, sectionName)) {
        for (const Row &each : found->rows) {
            if (each.name == rowName)
                return each;
        }
    }
    return std::nullopt;
}

QStringList titles(const QList<SettingsPage::Choice> &choices)
{
    QStringList shown;
    for (const SettingsPage::Choice &choice : choices)
        shown << choice.title;
    return shown;
}

// The demo's page with what could differ between machines held fixed: the version comes from a
// written bundle, always 2.1 (57), and the login item is a recording one.
class DemoSettings : public PageFixture::Test {
protected:
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        // The bundle is read each time the page is asked.
        writeBundle(folder + QStringLiteral("/bundle"),
                    "<key>CFBundleShortVersionString</key><string>2.1</string><key>CFBundleVersion</key><string>57</string>");
        BundleInfo::setFolder(folder + QStringLiteral("/bundle"));
    }
    void TearDown() override
    {
        PageFixture::Test::TearDown();
        // The folder is set for the whole process, so it is put back here. Otherwise the next test
        // to ask for a version would read this bundle.
        BundleInfo::setFolder(QString());
    }

    RecordingLoginItem login;
    // Must stay below the recorder, which it is given on construction: members are built from top
    // to bottom and destroyed from bottom to top, so the recorder is there for the whole life of
    // this one.
    ScopedLoginItem scopedLogin{login};
};

// Has no model at the start of a case. Each case makes its own, after seeding items or with the
// arguments it needs.
class SettingsPageTest : public PageFixture::Test {
protected:
    SettingsPageTest() : Test(PageFixture::newYork, PageFixture::Start::seeded) {}

    RecordingLoginItem login;
    ScopedLoginItem scopedLogin{login};
};

// The page's texts worked out on their own, at the page tests' instant, zone and locale.
class SettingsWords : public PageFixture::Test {
protected:
    SettingsWords() : Test(PageFixture::newYork, PageFixture::Start::seeded) {}
};

} // namespace

TEST_F(DemoSettings, ShowsEverySectionOfTheDemo)
{
    // Only the page's model is dumped here; no widget is made. The view has its own reference in
    // the next case.
    const SettingsPage page(ModelParts::settings(*model));
    expectMatchesReference(dump(page), QStringLiteral("settings.json"));
}

TEST_F(DemoSettings, TheWholePageInPictures)
{
    SettingsView view(ModelParts::settings(*model), zoneButton(*model));
    view.resize(900, 700);
    view.show();
    spin();
    // Tall enough that nothing scrolls: the whole page in one picture.
    const auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
    // Fatal, because the size of the scrolled content is read through this pointer.
    ASSERT_TRUE(scroll);
    // The hint is read only after the first showing and spin, when the content has been laid out
    // at this width. The second spin lets the new height take effect before the picture is taken.
    view.resize(900, scroll->widget()->sizeHint().height());
    spin();
    EXPECT_EQ(Screenshot::shoot(view, QStringLiteral("settings-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(view), QStringLiteral("settings.a11y.json"));
    expectOperable(view);
}

TEST_F(SettingsWords, EmptyNoteListsTheEmptyApps)
{
    // No name, one, two and three, which are the points where the joining changes: nothing,
    // "Notes", "Notes and Mail", "Notes, Mail and Photos". There is no comma before "and" here,
    // unlike in the list of providers.
    const struct {
        QStringList names;
        QString text;
    } cases[] = {
        {{}, QStringLiteral("Every connected app has something in it right now.")},
        {{QStringLiteral("Notes")}, QStringLiteral("Empty right now: Notes. They stay connected and come back once something is in them.")},
        {{QStringLiteral("Notes"), QStringLiteral("Mail")},
         QStringLiteral("Empty right now: Notes and Mail. They stay connected and come back once something is in them.")},
        {{QStringLiteral("Notes"), QStringLiteral("Mail"), QStringLiteral("Photos")},
         QStringLiteral("Empty right now: Notes, Mail and Photos. They stay connected and come back once something is in them.")},
    };
    // The joined names go into the message, so a failure tells which row of the table it came
    // from.
    for (const auto &each : cases)
        EXPECT_EQ(SettingsPage::emptyNote(each.names), each.text) << each.names.join(QLatin1Char(',')).toStdString();
}

TEST_F(SettingsWords, TheCountsOfConnectionsAndTheProviders)
{
    // The second number picks the wording. With nobody waiting the text counts against the total
    // of 30; with 2 waiting the total gives way to how many are on and how many wait.
    EXPECT_EQ(SettingsPage::countText(0, 0), QStringLiteral("0 of 30"));
    EXPECT_EQ(SettingsPage::countText(4, 2), QStringLiteral("4 on \u00B7 2 waiting for access"));
    EXPECT_EQ(SettingsPage::countText(1234, 0), QStringLiteral("1234 of 30")) << "plain integers, no grouping";

    LinkedAccounts accounts;
    EXPECT_EQ(SettingsPage::providerList(accounts), QString()) << "no account gives the button alone";
    // The providers are added in the order other, Google, iCloud, and the last text lists them the
    // other way round. The list follows an order of its own and not that of the adding.
    accounts.feeds[Provider::other] = {Source::mail};
    EXPECT_EQ(SettingsPage::providerList(accounts), QStringLiteral("Other accounts"));
    accounts.feeds[Provider::google] = {Source::calendar};
    accounts.feeds[Provider::icloud] = {Source::notes};
    EXPECT_EQ(SettingsPage::providerList(accounts), QStringLiteral("iCloud, Google, and Other accounts"));
}

TEST_F(SettingsWords, TheIPhoneStatusText)
{
    const Date now{800000000};
    CloudHold paused;
    paused.paused = true;
    // A copy that differs from the paused hold in this one flag, so a difference in the texts can
    // come only from the flag.
    CloudHold going = paused;
    going.paused = false;
    // With nothing sent yet, a missing hold and one that is not paused read alike, as "Sending…",
    // while a paused hold shows the count even at 0. A count without a time stands alone. With a
    // time it gets an ending: 5 * 60 seconds back gives "5 minutes ago", 26 * 3600 seconds back
    // gives "yesterday".
    const struct {
        const char *what;
        CloudStatus status;
        std::optional<CloudHold> hold;
        QString text;
    } cases[] = {
        {"nothing sent yet", {}, std::nullopt, QStringLiteral("Sending\u2026")},
        {"a hold that is not paused", {}, going, QStringLiteral("Sending\u2026")},
        {"a paused hold", {}, paused, QStringLiteral("0 items")},
        {"held but never acknowledged", {.held = 1234}, std::nullopt, QStringLiteral("1,234 items")},
        {"sent minutes ago", {.held = 1234, .lastSent = now.adding(-5 * 60)}, std::nullopt, QStringLiteral("1,234 items, sent 5 minutes ago")},
        {"sent a day ago", {.held = 3, .lastSent = now.adding(-26 * 3600)}, std::nullopt, QStringLiteral("3 items, sent yesterday")},
    };
    // The present is passed in, so the "ago" wordings don't depend on when the test runs.
    for (const auto &each : cases)
        EXPECT_EQ(SettingsPage::statusText(each.status, each.hold, now), each.text) << each.what;
    // An empty list must still say something, so it reads "None" and not a blank.
    EXPECT_EQ(SettingsPage::phoneAppList({}), QStringLiteral("None"));
    EXPECT_EQ(SettingsPage::phoneAppList({QStringLiteral("Calendar"), QStringLiteral("Notes")}), QStringLiteral("Calendar and Notes"));
}

TEST_F(SettingsWords, TheVersionLineFromTheBundle)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/settings-bundle");
    // A missing build number drops the brackets. In the third row the version is an integer and
    // not a string, so it is not taken, and the line falls back to 1.0, as it does for a bundle
    // without any entries.
    const struct {
        QByteArray entries;
        QString line;
    } cases[] = {
        {"<key>CFBundleShortVersionString</key><string>2.1</string><key>CFBundleVersion</key><string>57</string>",
         QStringLiteral("Version 2.1 (57)")},
        {"<key>CFBundleShortVersionString</key><string>2.1</string>", QStringLiteral("Version 2.1")},
        {"<key>CFBundleShortVersionString</key><integer>2</integer><key>CFBundleVersion</key><string></string>", QStringLiteral("Version 1.0")},
        {"", QStringLiteral("Version 1.0")},
    };
    for (const auto &each : cases) {
        // All cases share one folder, and each writes the file anew before asking, so the line has
        // to be read from the file each time and not remembered.
        writeBundle(folder, each.entries);
        BundleInfo::setFolder(folder);
        EXPECT_EQ(SettingsPage::versionLine(), each.line) << each.entries.toStdString();
    }
    // Reached even when a case fails, because the checks in the loop do not end the test. The
    // folder is set for the whole process and must not stay at this one.
    BundleInfo::setFolder(QString());
}

TEST_F(SettingsWords, TheAgentHeadersAndThePause)
{
    // Both off is not in the table: the section about reach is not on the page then, which the
    // case on reach choices checks.
    const struct {
        bool agents, siri;
        QString reach, activity;
    } cases[] = {
        {true, true, QStringLiteral("What agents and Siri may use"), QStringLiteral("Activity")},
        {true, false, QStringLiteral("What agents may use"), QStringLiteral("Agent activity")},
        {false, true, QStringLiteral("What Siri and Shortcuts may use"), QStringLiteral("Siri and Shortcuts activity")},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(SettingsPage::reachHeader(each.agents, each.siri), each.reach);
        EXPECT_EQ(SettingsPage::activityHeader(each.agents, each.siri), each.activity);
    }
    EXPECT_EQ(SettingsPage::pausedText(), QStringLiteral("Paused: 20 new items in the last hour"));
}

TEST_F(SettingsWords, QuickHideWordsFollowItsShortcut)
{
    // A fresh map holds the standard shortcuts, so the words below can be compared with Ctrl+K
    // whatever a user may have set.
    const std::optional<KeyCombo> command = KeyMap().combo(KeyAction::quickHide);
    ASSERT_TRUE(command);
    EXPECT_EQ(SettingsPage::quickHideLabel(command), QStringLiteral("Ctrl+K hides Quillory"));
    // Without a shortcut there are no keys to name, so the label states that quick hide is on
    // instead of how to use it.
    EXPECT_EQ(SettingsPage::quickHideLabel(std::nullopt), QStringLiteral("Quick hide is on"));
    // Only the part that names the keys is compared, with the words around it, as the note goes on
    // beyond it.
    EXPECT_TRUE(SettingsPage::quickHideNote(command).contains(QStringLiteral("To come back, press Ctrl+K again, click")));
    EXPECT_TRUE(SettingsPage::quickHideNote(std::nullopt).contains(QStringLiteral("To come back, press its shortcut again, click")));
}

// Each availability has a sentence of its own. Only "yes" speaks of answers as something the bar
// gives now; the other three say what is still needed for them.
TEST_F(SettingsWords, TheQuickAddNoteByTheModelsAvailability)
{
    using Availability = LanguageModel::Availability;
    EXPECT_EQ(SettingsPage::quickAddNote(Availability::yes),
              QStringLiteral("A question typed in Home's bar is answered right under it, on this Mac. Nothing leaves it."));
    EXPECT_EQ(SettingsPage::quickAddNote(Availability::notThisMac),
              QStringLiteral("Asking questions in Home's bar needs a Mac that runs Apple Intelligence."));
    EXPECT_EQ(SettingsPage::quickAddNote(Availability::off),
              QStringLiteral("Turn on Apple Intelligence and Home's bar answers questions too, on this Mac."));
    EXPECT_EQ(SettingsPage::quickAddNote(Availability::notYet),
              QStringLiteral("Home's bar starts answering questions once Apple Intelligence is ready on this Mac."));
}

TEST_F(SettingsWords, TheCityNameOfAZone)
{
    // The last two cases fall back to the machine's own zone, so it is fixed to Lisbon for this
    // test. Without it their result would depend on where the test runs.
    ModelFixture::ScopedMachineZone machine("Europe/Lisbon");
    // The name is what follows the last slash, with underscores turned into spaces, so a zone of
    // three parts gives "Buenos Aires". An id without a slash stands as it is.
    // "Nowhere/Such_Place" has the right shape but is no zone, so it gives the machine's city and
    // not "Such Place".
    const struct {
        const char *id;
        QString name;
    } cases[] = {
        {"America/New_York", QStringLiteral("New York")},
        {"America/Argentina/Buenos_Aires", QStringLiteral("Buenos Aires")},
        {"UTC", QStringLiteral("UTC")},
        {"Nowhere/Such_Place", QStringLiteral("Lisbon")},
        {"", QStringLiteral("Lisbon")},
    };
    for (const auto &each : cases)
        EXPECT_EQ(SettingsPage::cityName(QString::fromLatin1(each.id)), each.name) << each.id;
}

TEST_F(SettingsWords, AnActionOfTodayShowsItsTimeAloneAnotherDayItsDateFirst)
{
    // Five past midnight, and below it five to midnight: only ten minutes apart, but on two days.
    // What decides about the date is therefore the calendar day and not how long ago the action
    // was.
    const Date today = moment.on(3, 12, 0, 5);
    const Date yesterday = moment.on(3, 11, 23, 55);
    EXPECT_EQ(SettingsPage::activityTime(today, instant), When::time(today));
    EXPECT_EQ(SettingsPage::activityTime(yesterday, instant), QStringLiteral("Mar 11 ") + When::time(yesterday));
}

TEST_F(SettingsPageTest, HomeCardDropsFollowTheirRules)
{
    model = make();
    // Four cards are on and the others off, so that the table can try a drop of a hidden card and
    // a drop onto one.
    ModelSeam::setHomeCards(*model, {HomeCardID::today, HomeCardID::due, HomeCardID::alerts, HomeCardID::mail});
    SettingsPage page(ModelParts::settings(*model));

    // A card dragged down lands after its target, one dragged up before it. From today, due,
    // alerts, mail, dropping "today" onto "alerts" gives due, alerts, today, mail. Dropping
    // "alerts" onto "today" gives alerts, today, due, mail.
    const struct {
        const char *what;
        HomeCardID onto;
        // The dragged text is the card's name, matched with its case, so "Today" names no card.
        QString text;
        bool taken;
        // Left empty for a refused drop, where the order from before is compared instead.
        QList<HomeCardID> after;
    } cases[] = {
        {"the first onto the third lands after it", HomeCardID::alerts, QStringLiteral("today"), true,
         {HomeCardID::due, HomeCardID::alerts, HomeCardID::today, HomeCardID::mail}},
        {"the third onto the first lands before it", HomeCardID::today, QStringLiteral("alerts"), true,
         {HomeCardID::alerts, HomeCardID::today, HomeCardID::due, HomeCardID::mail}},
        {"a row onto itself", HomeCardID::due, QStringLiteral("due"), false, {}},
        {"a card that is off", HomeCardID::due, QStringLiteral("photos"), false, {}},
        {"onto a row that is off", HomeCardID::photos, QStringLiteral("today"), false, {}},
        {"text that names no card", HomeCardID::due, QStringLiteral("Today"), false, {}},
    };
    for (const auto &each : cases) {
        const QList<HomeCardID> before{HomeCardID::today, HomeCardID::due, HomeCardID::alerts, HomeCardID::mail};
        // An accepted drop changes the order, so every case starts again from the same four cards.
        ModelSeam::setHomeCards(*model, before);
        // Asked before the drop, while the order is still the old one. Both calls must agree, or a
        // row would offer itself as a target and then refuse, or the other way round.
        EXPECT_EQ(page.acceptsDrop(each.onto, each.text), each.taken) << each.what;
        EXPECT_EQ(page.drop(each.onto, each.text), each.taken) << each.what;
        EXPECT_EQ(model->home().homeCards(), each.taken ? each.after : before) << each.what;
    }
}

TEST_F(SettingsPageTest, HomeCardRowsResetAndMenus)
{
    model = make();
    SettingsPage page(ModelParts::settings(*model));
    // Looks the section up anew at each call, because a section fetched earlier would keep the
    // state of that moment.
    const auto reset = [&] { return section(page, QStringLiteral("home"))->headerButton->enabled; };
    EXPECT_FALSE(reset()) << "the standard order";

    // Photos is switched off before mail and still ends up last, so the order among the off cards
    // is not that of the switching.
    row(page, QStringLiteral("home"), QStringLiteral("photos"))->flip(false);
    row(page, QStringLiteral("home"), QStringLiteral("mail"))->flip(false);
    EXPECT_TRUE(reset());
    // A copy taken with two cards off. The checks on its rows describe this moment and stay true
    // for it after the flips further down.
    const Section home = *section(page, QStringLiteral("home"));
    // Ten cards that are on fill the rows 0 to 9, then the two that are off follow: mail at 10 and
    // photos at 11.
    ASSERT_EQ(home.rows.size(), 12);
    EXPECT_EQ(home.rows.last().name, QStringLiteral("photos")) << "off cards follow in declaration order";
    EXPECT_EQ(home.rows[10].name, QStringLiteral("mail"));
    EXPECT_FALSE(home.rows[10].on);
    // The menu follows the state of the card: one that is off can only be added, while one that is
    // on can be moved or removed.
    EXPECT_EQ(PageDump::menu(home.rows[10].menu), QJsonArray{QStringLiteral("Add to Home")});
    EXPECT_EQ(PageDump::menu(home.rows[0].menu),
              (QJsonArray{QStringLiteral("Move to top"), QStringLiteral("Move to end"), QStringLiteral("Remove from Home")}));

    // Mail does not get its former place back, so the order still differs from the standard one
    // and there is something for the reset button to undo.
    row(page, QStringLiteral("home"), QStringLiteral("mail"))->flip(true);
    EXPECT_EQ(model->home().homeCards().last(), HomeCardID::mail) << "switched on, a card goes after the last shown";
    section(page, QStringLiteral("home"))->headerButton->action();
    EXPECT_EQ(model->home().homeCards(), HomeCards::allCases());
    EXPECT_FALSE(reset());
}

TEST_F(SettingsPageTest, DemoRunsWriteTheBoundSettingsAndNothingOfTheModels)
{
    model = make({QStringLiteral("--demo")});
    spin();
    SettingsPage page(ModelParts::settings(*model));
    ASSERT_TRUE(row(page, QStringLiteral("quickHide"), QStringLiteral("url")));
    EXPECT_EQ(row(page, QStringLiteral("quickHide"), QStringLiteral("url"))->value, QString::fromLatin1(QuickHide::defaultPage));

    // A second reader on the same file, made before any of the writes. It has to see each of them,
    // so a value kept only in the model's own object would not pass.
    Defaults reread(defaults->path());
    row(page, QStringLiteral("quickHide"), QStringLiteral("cover"))->choose(QStringLiteral("calculator"));
    EXPECT_EQ(reread.text(QStringLiteral("hide.cover")), QStringLiteral("calculator"));
    // Empty means that the row is gone, not just disabled. It comes back when the browser is
    // chosen again, which the next choices need.
    EXPECT_FALSE(row(page, QStringLiteral("quickHide"), QStringLiteral("url"))) << "the page field is for the browser alone";
    row(page, QStringLiteral("quickHide"), QStringLiteral("cover"))->choose(QStringLiteral("browser"));
    // Neither trimmed nor checked for being a link: the spaces at both ends must be in the stored
    // text too.
    row(page, QStringLiteral("quickHide"), QStringLiteral("url"))->choose(QStringLiteral(" not a link "));
    EXPECT_EQ(reread.text(QStringLiteral("hide.url")), QStringLiteral(" not a link ")) << "stored as typed";
    // Switching the feature off keeps its rows on the page but disables them, unlike the choice of
    // a cover, which takes the page field away.
    row(page, QStringLiteral("quickHide"), QStringLiteral("hideOn"))->flip(false);
    EXPECT_EQ(reread.boolean(QStringLiteral("hide.enabled")), false);
    EXPECT_FALSE(row(page, QStringLiteral("quickHide"), QStringLiteral("cover"))->enabled);
    EXPECT_FALSE(row(page, QStringLiteral("quickHide"), QStringLiteral("url"))->enabled);
    // A choice is made by its text, while the setting is stored as a number, so "5" has to arrive
    // as 5.
    row(page, QStringLiteral("private"), QStringLiteral("relock"))->choose(QStringLiteral("5"));
    EXPECT_EQ(reread.integer(QStringLiteral("private.relockMinutes")), 5);
    row(page, QStringLiteral("quickAdd"), QStringLiteral("plain"))->choose(QStringLiteral("sticky"));
    EXPECT_EQ(reread.text(QStringLiteral("quickAdd.plain")), QStringLiteral("sticky"));
    row(page, QStringLiteral("agents"), QStringLiteral("smallJobs"))->flip(true);
    EXPECT_EQ(reread.boolean(QStringLiteral("plans.smallJobs")), true);

    // Taken after the bound settings were written, so that the only change between the two lists
    // is the switch of the Home card.
    const QStringList before = reread.keys();
    row(page, QStringLiteral("home"), QStringLiteral("mail"))->flip(false);
    // The card is gone from the model's list all the same: in a demo run the change lives in
    // memory alone.
    EXPECT_FALSE(model->home().homeCards().contains(HomeCardID::mail));
    EXPECT_EQ(reread.keys(), before) << "a Home card switch writes nothing in a demo run";

    row(page, QStringLiteral("general"), QStringLiteral("login"))->flip(true);
    EXPECT_TRUE(page.atLogin());
    // The page shows the switch as on, yet the recorder was never asked: the demo keeps the state
    // to itself.
    EXPECT_TRUE(login.requests.isEmpty()) << "a demo run touches no login item";
}

TEST_F(SettingsPageTest, TheLoginSwitchShowsTheRealStateAndWhyNot)
{
    model = make();
    SettingsPage page(ModelParts::settings(*model));
    EXPECT_FALSE(row(page, QStringLiteral("general"), QStringLiteral("login"))->on);

    page.setLogin(true);
    // Exactly one request, for on. A second one would mean that the switch asks again by itself.
    EXPECT_EQ(login.requests, QList<bool>{true});
    EXPECT_TRUE(row(page, QStringLiteral("general"), QStringLiteral("login"))->on);
    EXPECT_FALSE(row(page, QStringLiteral("general"), QStringLiteral("loginNote")));

    // From here on the login item refuses, so the request for off fails and the item stays on, as
    // it was.
    login.refusal = QStringLiteral("No room");
    page.setLogin(false);
    // The switch must not show what was asked for. It shows what the login item reports, and the
    // note explains why the two differ.
    EXPECT_TRUE(row(page, QStringLiteral("general"), QStringLiteral("login"))->on) << "the switch shows the real state";
    EXPECT_EQ(row(page, QStringLiteral("general"), QStringLiteral("loginNote"))->text,
              QStringLiteral("macOS said no. Turn it on in System Settings \u25B8 General \u25B8 Login Items."));
    // With the refusal taken back the same request goes through, which has to take the old note
    // off the page.
    login.refusal.reset();
    page.setLogin(false);
    EXPECT_FALSE(row(page, QStringLiteral("general"), QStringLiteral("loginNote"))) << "a success clears the note";
}

TEST_F(SettingsPageTest, ReachChoicesAndTheActivityList)
{
    // Seeded before the model is made, so that both sources have something in them when it starts.
    seed({ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("M")),
          ItemFactory::item(Source::reminders, QStringLiteral("r"), QStringLiteral("R"))});
    model = make();
    spin();
    ASSERT_TRUE(model->agents);
    AgentDesk &desk = *model->agents;
    SettingsPage page(ModelParts::settings(*model));
    // Without agents or Siri nothing could use the apps, so the section is left out. The one for
    // Siri itself stays, or it could not be switched on from here.
    EXPECT_FALSE(section(page, QStringLiteral("reach"))) << "agents and Siri both off";
    EXPECT_TRUE(section(page, QStringLiteral("siri")));

    desk.setSiriOn(true);
    ASSERT_TRUE(section(page, QStringLiteral("reach")));
    // Only Siri was switched on, so the header must not speak of agents.
    EXPECT_EQ(section(page, QStringLiteral("reach"))->header, QStringLiteral("What Siri and Shortcuts may use"));
    const std::optional<Row> mail = row(page, QStringLiteral("reach"), QStringLiteral("mail"));
    const std::optional<Row> reminders = row(page, QStringLiteral("reach"), QStringLiteral("reminders"));
    // Fatal, because both rows are used through their optionals below.
    ASSERT_TRUE(mail && reminders);
    // The choices depend on the app: mail can be read at most, while reminders can be added to as
    // well.
    EXPECT_EQ(titles(mail->choices), (QStringList{QStringLiteral("Off"), QStringLiteral("Read")}));
    EXPECT_EQ(titles(reminders->choices), (QStringList{QStringLiteral("Off"), QStringLiteral("Read"), QStringLiteral("Read and add")}));
    EXPECT_EQ(mail->value, QStringLiteral("read")) << "an app never set reads Read";
    // The row is a copy, but its choice still acts on the desk, as the next line shows.
    reminders->choose(QStringLiteral("off"));
    EXPECT_EQ(desk.reach(Source::reminders), Reach::off);

    // value(0) gives an empty row when there is none, so an empty section fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(section(page, QStringLiteral("activity"))->rows.value(0).text, QStringLiteral("Nothing yet."));
    QList<AgentAction> log;
    // Thirty actions, more than the page lists. Only the one at 0 carries a token and only the one
    // at 1 is marked undone, so the rows 0, 1 and 2 cover the three ways a row can end.
    for (int at = 0; at < 30; ++at)
        log << AgentAction{QStringLiteral("a%1").arg(at), clock.now(), QStringLiteral("Claude"), QStringLiteral("add_note"),
                           QStringLiteral("Added a note"), at == 0 ? QStringLiteral("token") : QString(), at == 1};
    desk.setLog(log);
    const Section activity = *section(page, QStringLiteral("activity"));
    // The list stops at twelve and takes them from the front of the log, so "a0" is the first row.
    ASSERT_EQ(activity.rows.size(), 12);
    EXPECT_EQ(activity.rows[0].name, QStringLiteral("a0"));
    // The token is what makes an undo possible, so this is the one row of the three with a button.
    EXPECT_EQ(activity.rows[0].buttons.value(0).title, QStringLiteral("Undo"));
    EXPECT_EQ(activity.rows[1].status, QStringLiteral("Undone"));
    EXPECT_TRUE(activity.rows[1].buttons.isEmpty());
    EXPECT_TRUE(activity.rows[2].buttons.isEmpty() && activity.rows[2].status.isEmpty()) << "no token, no button";
}

TEST_F(SettingsPageTest, TheQuickHideLabelFollowsTheKeyMap)
{
    model = make();
    SettingsPage page(ModelParts::settings(*model));
    int changes = 0;
    // Counts how often the page says that it has changed, which a view needs to hear in order to
    // draw the new words.
    QObject::connect(&page, &SettingsPage::changed, [&] { ++changes; });
    // The rows name the keys that work here: the private items open with Alt held.
    EXPECT_EQ(row(page, QStringLiteral("private"), QStringLiteral("privateNote"))->text,
              QStringLiteral("Alt-click the menu bar icon to open it. The Mac's own check asks first."));
    const quint16 j = 38;
    // The control key is written as Meta and the option key as Alt, so control and option with J
    // must read "Meta+Alt+J" in both the label and the note.
    model->keys().set(KeyAction::quickHide, KeyCombo{j, QStringLiteral("j"), KeyMods::control | KeyMods::option});
    EXPECT_EQ(row(page, QStringLiteral("quickHide"), QStringLiteral("hideOn"))->label, QStringLiteral("Meta+Alt+J hides Quillory"));
    EXPECT_TRUE(row(page, QStringLiteral("quickHide"), QStringLiteral("hideNote"))->text.contains(QStringLiteral("press Meta+Alt+J again")));
    // Takes the shortcut away while quick hide stays on. The label then names no keys, and the
    // note speaks of "its shortcut".
    model->keys().set(KeyAction::quickHide, std::nullopt);
    // Only that a signal came is checked, not how many, so one change may be announced more than
    // once.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(row(page, QStringLiteral("quickHide"), QStringLiteral("hideOn"))->label, QStringLiteral("Quick hide is on"));
    EXPECT_TRUE(row(page, QStringLiteral("quickHide"), QStringLiteral("hideNote"))->text.contains(QStringLiteral("press its shortcut again")));
}

} // namespace QUILLORY_UNITY_ID
