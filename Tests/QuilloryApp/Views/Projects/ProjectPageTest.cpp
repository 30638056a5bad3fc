// The project page worked out from the model: the demo run's Kitchen as a reference dump, then a
// project of the test's own items for what is listed where, the search, the lines of saved links
// and files, the counts and the placeholder; the toolbar's titles and the flash line's timers.
#include "Views/Projects/ProjectPage.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/Handles.h"
#include "Views/Main/ModelParts.h"
#include "Views/Projects/FlashLine.h"
#include "Views/Projects/ProjectMembers.h"
#include "Views/Projects/ProjectPageDump.h"

#include <QDir>
#include <QJsonArray>

namespace QUILLORY_UNITY_ID {

namespace {

// Builds items and projects by hand next to the demo data, so each test knows exactly which
// members its page has. The pages are read as plain values through shown() or as JSON through
// dump(), without a widget being clicked.
class ProjectPageTest : public PageFixture::Test {
protected:
    // Stores the items and makes a project of them, in that order.
    Project project(const QString &name, const QList<Item> &items)
    {
        QStringList ids;
        for (const Item &item : items) {
            model->index().upsert(item);
            ids.append(item.id);
        }
        // The ids go in the order of the items given. Tests below count on that order for members
        // the page doesn't sort otherwise.
        return model->projectBook().createProject(name, ids);
    }

    // Works the page out anew on each call, so a change to the model made between two calls is
    // seen. A missing page is reported with EXPECT_TRUE, since ASSERT_TRUE can't be used in a
    // function that returns a value, and an empty Shown is handed back so that the test can go on.
    ProjectPage::Shown shown(const Project &made, const QString &query = QString()) const
    {
        const std::optional<ProjectPage::Shown> page = ProjectPage(ModelParts::projectPage(*model), made.id).shown(query);
        EXPECT_TRUE(page) << made.name.toStdString();
        return page.value_or(ProjectPage::Shown{});
    }

    // A time on the day the page takes as today. Tests reach the days around it by adding or
    // taking off 86400 seconds.
    Date today(int hour, int minute = 0) const { return moment.on(3, 12, hour, minute); }

    // Without a modified date the item counts as undated, which decides its place within a
    // section.
    static Item item(Source source, const QString &key, const QString &title, std::optional<Date> modified = std::nullopt)
    {
        Item made = ItemFactory::item(source, key, title);
        made.modified = modified;
        return made;
    }

    static QStringList ids(const QList<Item> &items) { return ItemFactory::ids(items); }
};

TEST_F(ProjectPageTest, TheDemoKitchenPage)
{
    const ProjectPage kitchen(ModelParts::projectPage(*model), QStringLiteral("project:demo-kitchen"));
    expectMatchesReference(dump(kitchen, QString()), QStringLiteral("kitchen-page.json"));
    // value() throws if the page is missing, so the subtitle is never read from an empty result.
    const ProjectPage::Shown page = kitchen.shown(QString()).value();
    EXPECT_EQ(ProjectPage::subtitle(page), QStringLiteral("7 items from 5 apps"));
}

TEST_F(ProjectPageTest, AProjectThatIsGoneOrPrivateAndLockedShowsThePlaceholder)
{
    // The whole object is compared, so the placeholder has to be the only thing in the dump: no
    // title, subtitle or sections beside it.
    EXPECT_EQ(dump(ProjectPage(ModelParts::projectPage(*model), QStringLiteral("project:nothing")), QString()),
              (QJsonObject{{QStringLiteral("placeholder"), QJsonObject{{QStringLiteral("title"), QStringLiteral("No project here")},
                                                                       {QStringLiteral("symbol"), QStringLiteral("rectangle.stack")},
                                                                       {QStringLiteral("description"),
                                                                        QStringLiteral("It was deleted, or it's private and locked.")}}}}));

    const Project hidden = project(QStringLiteral("Hidden"), {item(Source::notes, QStringLiteral("h"), QStringLiteral("Plan"))});
    model->projectBook().setProjectPrivate(hidden, true);
    // The view is made once, while the project is locked away. Its project() gives a different
    // answer as the lock and the clock change, so it has to look again on each call.
    const ProjectPage view(ModelParts::projectPage(*model), hidden.id);
    EXPECT_FALSE(view.project());
    model->privacy().setUnlockedUntil(instant.adding(60));
    EXPECT_TRUE(view.project());
    // The unlock ends 60 seconds after the fixture's instant, and 61 seconds take the clock one
    // second past it.
    pass(61);
    EXPECT_FALSE(view.project()) << "the unlock has run out";
}

TEST_F(ProjectPageTest, PrivateMembersAreNeitherListedNorCountedEvenUnlocked)
{
    const Item kept = item(Source::notes, QStringLiteral("kept"), QStringLiteral("Shelf"));
    const Item secret = item(Source::stickies, QStringLiteral("secret"), QStringLiteral("Code"));
    const Project made = project(QStringLiteral("Shed"), {kept, secret});
    // This marks the item and not the project. The unlock on the next line, which would bring back
    // a private project, doesn't bring back a private member.
    model->privacy().setPrivate(secret, true);
    model->privacy().setUnlockedUntil(instant.adding(600));
    const ProjectPage::Shown page = shown(made);
    EXPECT_EQ(ids(page.members), QStringList{kept.id});
    // Two members are stored and one is listed. The count follows the listed ones, and both words
    // take the singular.
    EXPECT_EQ(ProjectPage::subtitle(page), QStringLiteral("1 item from 1 app"));
}

TEST_F(ProjectPageTest, MembersKeptForRedrawingAreReadAgainAfterAnIndexChangeAPrivateMarkOrForAnotherProject)
{
    const Item kept = item(Source::notes, QStringLiteral("kept"), QStringLiteral("Shelf"));
    const Item secret = item(Source::stickies, QStringLiteral("secret"), QStringLiteral("Code"));
    Item chat = item(Source::messages, QStringLiteral("chat"), QStringLiteral("Sam"));
    // The handle is what ties the chat to a person, so that a mark on the person can hide it
    // further down.
    chat.handles = {QStringLiteral("sam@example.com")};
    const Project shed = project(QStringLiteral("Shed"), {kept, secret, chat});
    const Project trip = project(QStringLiteral("Trip"), {item(Source::notes, QStringLiteral("visa"), QStringLiteral("Visa"))});
    // The revision is passed as a function, so each read can ask for the current number and
    // compare it with that of the members it kept. One number fixed at construction would never
    // show a change.
    ProjectMembers members(model->projectBook(), model->privacy(), [this] { return model->revision(); });
    // The first read gives the members in the order the project was made with, and leaves them
    // kept for the reads that follow.
    EXPECT_EQ(ids(members.read(shed.id)), (QStringList{kept.id, secret.id, chat.id}));

    // Each of these changes what the project lists, and none of them waits for a redraw of its own.
    const Item added = item(Source::notes, QStringLiteral("added"), QStringLiteral("Hinges"));
    // Stored before it is added by id, as in project() above. The new member comes last in the
    // list.
    model->index().upsert(added);
    model->projectBook().addToProject(QStringList{added.id}, shed.id, QStringLiteral("You"));
    EXPECT_EQ(ids(members.read(shed.id)), (QStringList{kept.id, secret.id, chat.id, added.id})) << "a member added";
    // Set directly on the gate, without any change to the project or the item. Four members become
    // three.
    model->privacy().setPrivateIDs({secret.id});
    EXPECT_EQ(ids(members.read(shed.id)), (QStringList{kept.id, chat.id, added.id})) << "an item marked private";
    // The chat has no private mark of its own. It goes because the key of its handle is now
    // private, and the key is made with Handles::key() rather than taken from the raw address. The
    // sticky stays hidden too, so two members are left.
    model->privacy().setPrivateKeys({Handles::key(chat.handles.first())});
    EXPECT_EQ(ids(members.read(shed.id)), (QStringList{kept.id, added.id})) << "a person marked private";
    // Both sets are emptied before the next read, which has to give all four members in their
    // first order.
    model->privacy().setPrivateKeys({});
    model->privacy().setPrivateIDs({});
    EXPECT_EQ(ids(members.read(shed.id)), (QStringList{kept.id, secret.id, chat.id, added.id})) << "the marks taken off";
    // The same reader is asked for another project while it still holds the Shed's members, so
    // what it keeps has to be tied to the project's id as well.
    EXPECT_EQ(ids(members.read(trip.id)), QStringList{QStringLiteral("notes:visa")}) << "another project";
}

TEST_F(ProjectPageTest, SubtitleCountsEveryMemberAndTheirAppsAndSaysWhenMirrored)
{
    // This overload takes the bare members, so the wording for none can be checked without a page.
    EXPECT_EQ(ProjectPage::subtitle(QList<Item>{}), QStringLiteral("Empty"));
    // Two notes and one mail: three items, but only two apps, as the notes share one.
    const Project made = project(QStringLiteral("Trip"), {item(Source::notes, QStringLiteral("a"), QStringLiteral("Packing")),
                                                          item(Source::notes, QStringLiteral("b"), QStringLiteral("Visa")),
                                                          item(Source::mail, QStringLiteral("c"), QStringLiteral("Tickets"))});
    EXPECT_EQ(ProjectPage::subtitle(shown(made)), QStringLiteral("3 items from 2 apps"));
    // The search narrows the rows, never the subtitle.
    EXPECT_EQ(ProjectPage::subtitle(shown(made, QStringLiteral("visa"))), QStringLiteral("3 items from 2 apps"));
    // Mirroring is read from a preference whose key is "mirror." followed by the project's id,
    // with "on" as its value.
    model->index().setPref(QStringLiteral("mirror.") + made.id, QStringLiteral("on"));
    EXPECT_EQ(ProjectPage::subtitle(shown(made)), QStringLiteral("3 items from 2 apps \u00b7 also in Notes and Reminders"));
}

TEST_F(ProjectPageTest, AnEmptyProjectHasThePanelAndNoSearchRow)
{
    const Project made = project(QStringLiteral("Garden"), {});
    const QJsonObject page = dump(ProjectPage(ModelParts::projectPage(*model), made.id), QString());
    EXPECT_EQ(page.value(QStringLiteral("subtitle")).toString(), QStringLiteral("Empty"));
    // The key is missing altogether, not present with an empty value.
    EXPECT_FALSE(page.contains(QStringLiteral("search")));
    // The project's name goes into the title. Each hint is dumped as its text with the name of its
    // symbol after it in square brackets.
    EXPECT_EQ(page.value(QStringLiteral("empty")).toObject(),
              (QJsonObject{{QStringLiteral("title"), QStringLiteral("Nothing in Garden yet")},
                           {QStringLiteral("hints"),
                            QJsonArray{QStringLiteral("Drag anything here: a note, a file from Finder, a page from Safari [arrow.down.doc]"),
                                       QStringLiteral("Right-click any item \u25b8 Add to project [contextualmenu.and.cursorarrow]"),
                                       QStringLiteral("Save Safari's tabs, from the toolbar [square.and.arrow.down]")}},
                           {QStringLiteral("note"), QStringLiteral("Items stay in their own apps. Taking one out of a project never touches it.")}}));
    EXPECT_TRUE(page.value(QStringLiteral("sections")).toArray().isEmpty());
}

TEST_F(ProjectPageTest, TheSearchLooksInTitleSnippetContainerAndBodyAsTyped)
{
    // The first four items each hold "paint" in a different field, in differing case, so leaving
    // out one field would lose exactly one of them. The last two don't hold it at all.
    Item titled = item(Source::notes, QStringLiteral("t"), QStringLiteral("Paint Colours"));
    Item snipped = item(Source::notes, QStringLiteral("s"), QStringLiteral("One"));
    snipped.snippet = QStringLiteral("ask about PAINT");
    Item contained = item(Source::reminders, QStringLiteral("c"), QStringLiteral("Two"));
    contained.container = QStringLiteral("Paint shop");
    Item bodied = item(Source::notes, QStringLiteral("b"), QStringLiteral("Three"));
    bodied.body = QStringLiteral("the paint dries");
    const Item spaced = item(Source::notes, QStringLiteral("x"), QStringLiteral("Blue tiles"));
    const Item plain = item(Source::stickies, QStringLiteral("y"), QStringLiteral("Grout"));
    const Project made = project(QStringLiteral("Hall"), {titled, snipped, contained, bodied, spaced, plain});

    // The query is neither trimmed nor split, and case doesn't count. A single space finds each
    // item with a space in some field, so only "Grout" drops out. " paint" needs a space before
    // the word: it finds "ask about PAINT" and "the paint dries", but not "Paint Colours" or
    // "Paint shop", which begin with it. An empty query lists every member.
    const struct {
        const char *query;
        QStringList shown;
    } cases[] = {
        {"", {titled.id, snipped.id, contained.id, bodied.id, spaced.id, plain.id}},
        {"paint", {titled.id, snipped.id, contained.id, bodied.id}},
        {"PAINT", {titled.id, snipped.id, contained.id, bodied.id}},
        {" ", {titled.id, snipped.id, contained.id, bodied.id, spaced.id}},
        {" paint", {snipped.id, bodied.id}},
        {"grout", {plain.id}},
    };
    // The query is printed in quotes on a failure, so that a lone space can be seen.
    for (const auto &each : cases)
        EXPECT_EQ(ids(shown(made, QString::fromUtf8(each.query)).shown), each.shown) << '"' << each.query << '"';

    // When nothing matches, the message names the project and the query. The subtitle still counts
    // all six members, from Notes, Reminders and Stickies.
    const QJsonObject none = dump(ProjectPage(ModelParts::projectPage(*model), made.id), QStringLiteral("tapestry"));
    EXPECT_EQ(none.value(QStringLiteral("noMatch")).toString(), QStringLiteral("Nothing in Hall matches \u201ctapestry\u201d."));
    EXPECT_TRUE(none.value(QStringLiteral("sections")).toArray().isEmpty());
    EXPECT_FALSE(none.contains(QStringLiteral("maybe")));
    EXPECT_EQ(none.value(QStringLiteral("subtitle")).toString(), QStringLiteral("6 items from 3 apps"));
}

TEST_F(ProjectPageTest, UpNextHoldsTodaysAndLaterEventsThenOpenRemindersAndTheRestGoByApp)
{
    // An event stays in up next for the whole of its day, even when it is over.
    const Item endedThisMorning = ModelFixture::event(QStringLiteral("early"), today(7), 1);
    // Only the day before is too old for up next. The event isn't dropped but goes to the Calendar
    // section.
    const Item endedYesterday = ModelFixture::event(QStringLiteral("yesterday"), today(7).adding(-86400), 1);
    const Item tomorrow = ModelFixture::event(QStringLiteral("tomorrow"), today(10).adding(86400), 1);
    const Item later = ModelFixture::event(QStringLiteral("later"), today(15), 1);
    const Item undated = item(Source::calendar, QStringLiteral("undated"), QStringLiteral("Sometime"));
    const Item done = ModelFixture::reminder(QStringLiteral("done"), today(8), false, true);
    // Beta and Alpha are due at the same time and Beta is added first, so the expected order,
    // Alpha before Beta, can't come from the members' order.
    const Item beta = ModelFixture::reminder(QStringLiteral("Beta"), today(18));
    const Item alpha = ModelFixture::reminder(QStringLiteral("Alpha"), today(18));
    const Item open = ModelFixture::reminder(QStringLiteral("open"), today(9));
    Item noDue = ModelFixture::reminder(QStringLiteral("noDue"), today(9));
    // The fixture gives every reminder a date, so it is taken off afterwards. An open reminder
    // without one still belongs in up next, after those that are due.
    noDue.due = std::nullopt;
    const Project made = project(QStringLiteral("Move"), {endedThisMorning, endedYesterday, tomorrow, later, undated, done, beta, alpha, noDue, open});

    const ProjectPage::Shown page = shown(made);
    // Ordered by start and not as added: 7:00 and 15:00 today, then 10:00 tomorrow.
    EXPECT_EQ(ids(page.upNextEvents), (QStringList{endedThisMorning.id, later.id, tomorrow.id}));
    // Due at 9:00, then the two at 18:00, then the one with no date.
    EXPECT_EQ(ids(page.upNextReminders), (QStringList{open.id, alpha.id, beta.id, noDue.id}));
    // The sections take what up next left over, so one app's members can be split between the two.
    // The ten members come out as 3 events, 4 reminders, 2 in Calendar and 1 in Reminders, each
    // listed once.
    ASSERT_EQ(page.sections.size(), 2);
    EXPECT_EQ(page.sections.at(0).source, Source::calendar);
    EXPECT_EQ(ids(page.sections.at(0).items), (QStringList{endedYesterday.id, undated.id}));
    EXPECT_EQ(page.sections.at(1).source, Source::reminders);
    // A reminder that is done goes to its app's section even though it was due today.
    EXPECT_EQ(ids(page.sections.at(1).items), QStringList{done.id});
}

TEST_F(ProjectPageTest, SectionsFollowTheAppOrderNewestFirstWithUndatedMembersLastInTheirOrder)
{
    // The members are given out of order on purpose: Freeform comes first here and last on the
    // page.
    const Item board = item(Source::freeform, QStringLiteral("board"), QStringLiteral("Layout board"));
    const Item episode = item(Source::podcasts, QStringLiteral("episode"), QStringLiteral("Tiling tips"));
    const Item firstUndated = item(Source::notes, QStringLiteral("u1"), QStringLiteral("First"));
    const Item older = item(Source::notes, QStringLiteral("old"), QStringLiteral("Older"), today(6).adding(-86400));
    const Item secondUndated = item(Source::notes, QStringLiteral("u2"), QStringLiteral("Second"));
    const Item newer = item(Source::notes, QStringLiteral("new"), QStringLiteral("Newer"), today(6));
    const Item sticky = item(Source::stickies, QStringLiteral("sticky"), QStringLiteral("Measure"));
    const Project made = project(QStringLiteral("Bath"), {board, episode, firstUndated, older, secondUndated, newer, sticky});

    const ProjectPage::Shown page = shown(made);
    QList<Source> order;
    for (const ProjectPage::Section &section : page.sections)
        order.append(section.source);
    EXPECT_EQ(order, (QList<Source>{Source::notes, Source::stickies, Source::podcasts, Source::freeform}));
    // Six o'clock today comes before six o'clock yesterday. The undated notes follow in the order
    // they were added, although the first of them was added before both dated ones.
    EXPECT_EQ(ids(page.sections.first().items), (QStringList{newer.id, older.id, firstUndated.id, secondUndated.id}));
    EXPECT_EQ(ProjectPage::subtitle(page), QStringLiteral("7 items from 4 apps"));
    // Every source has its place, once.
    const QSet<Source> placed(ProjectPage::sectionOrder().cbegin(), ProjectPage::sectionOrder().cend());
    // The set drops duplicates, so equal sizes mean that no source stands twice in the order.
    EXPECT_EQ(placed.size(), ProjectPage::sectionOrder().size());
    // With no duplicates, the same count as allCases() means that none is left out. A new source
    // needs a place in sectionOrder() or this fails.
    EXPECT_EQ(placed.size(), SourceInfo::allCases().size());
}

TEST_F(ProjectPageTest, SavedLinksAndFilesNameTheirHostAndFolder)
{
    // Taken from the system, so that the shortening to "~" is checked against whatever home the
    // test runs under.
    const QString home = QDir::homePath();
    const Project made = project(QStringLiteral("Deck"), {});
    // The test stores no items for these ids, so the host and the folder have to be worked out
    // from the ids themselves.
    model->projectBook().addToProject(QStringList{QStringLiteral("link:https://www.example.com/tiles?id=4"),
                                                  QStringLiteral("file:") + home + QStringLiteral("/Documents/plan.pdf"),
                                                  QStringLiteral("file:/srv/shared/quote.pdf")},
                                      made.id, QStringLiteral("You"));
    const ProjectPage::Shown page = shown(made);
    QStringList lines;
    for (const ProjectPage::Section &section : page.sections) {
        // A member for which line() gives nothing would appear as "(own)", so it would show in the
        // comparison and not go missing.
        for (const Item &member : section.items)
            lines.append(appName(section.source) + QStringLiteral(": ") + ProjectPage::line(member).value_or(QStringLiteral("(own)")));
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Preview: ~/Documents"), QStringLiteral("Preview: /srv/shared"),
                                  QStringLiteral("Safari: example.com \u00b7 saved link")}));
    EXPECT_FALSE(ProjectPage::line(item(Source::notes, QStringLiteral("n"), QStringLiteral("Note"))));
    // With a home of /Users/me the path is /Users/meextra/file.txt. Its folder has to stay
    // /Users/meextra and not become "~extra", so home must match up to a slash.
    EXPECT_EQ(ProjectPage::folder(home + QStringLiteral("extra/file.txt")), home + QStringLiteral("extra"))
        << "a folder whose name only begins like home's is not in it";
    // The only slash is the first character, so cutting the path before it would leave nothing.
    // The root itself is expected.
    EXPECT_EQ(ProjectPage::folder(QStringLiteral("/file.txt")), QStringLiteral("/"));
}

TEST_F(ProjectPageTest, TheOpenTabsTitleFollowsTheNumberOfPages)
{
    // Zero leaves the number out, one takes the singular and two the plural.
    const struct {
        qsizetype tabs;
        const char *title;
    } cases[] = {{0, "Open tabs"}, {1, "Open 1 tab"}, {2, "Open 2 tabs"}};
    for (const auto &each : cases)
        EXPECT_EQ(ProjectPage::openTabsTitle(each.tabs), QString::fromUtf8(each.title));

    const Project made = project(QStringLiteral("Reading"), {});
    EXPECT_EQ(shown(made).tabs, 0);
    model->projectBook().addToProject(QStringList{QStringLiteral("link:https://example.com/a"), QStringLiteral("link:https://www.example.com/a/")},
                                      made.id, QStringLiteral("You"));
    EXPECT_EQ(shown(made).tabs, 1) << "the same page counts once";
}

TEST_F(ProjectPageTest, EachFlashShowsForThreeSecondsAndTheFirstTimerClearsTheSecond)
{
    FlashLine flash;
    // An empty text shows nothing: text() stays without a value rather than holding an empty
    // string.
    flash.show(QString());
    EXPECT_FALSE(flash.text());
    flash.show(QStringLiteral("Opened 2 tabs in a new Safari window"));
    // Counting from the first show at 0 s, the second comes at 1 s and replaces the text, but the
    // timer set at 0 s keeps running.
    pass(1);
    flash.show(QStringLiteral("Opened 1 tab in a new Safari window"));
    EXPECT_EQ(flash.text().value_or(QString()), QStringLiteral("Opened 1 tab in a new Safari window"));
    // Now at 3.1 s. The first timer ran out at 3 s and cleared the second text after only about 2
    // s. The second timer, due at 4 s, is still running.
    pass(2.1);
    EXPECT_FALSE(flash.text()) << "3 s after the first was shown";
    flash.show(QStringLiteral("Again"));
    // "Again" was shown at 3.1 s, and this takes the clock to 4.05 s. The timer due at 4 s clears
    // it after about 0.9 s, long before its own would.
    pass(0.95);
    EXPECT_FALSE(flash.text()) << "the second show's own timer ran out here";
}

} // namespace
} // namespace QUILLORY_UNITY_ID
