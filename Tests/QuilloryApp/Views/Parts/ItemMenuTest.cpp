// The item menu as data on a small index, its actions against a workspace that records what it
// is asked, and the one helper that draws every menu table.
#include "Model/Navigation.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "QuilloryApp/Model/ProjectsFixture.h"

#include "Views/Main/ModelParts.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Parts/MenuEntry.h"
#include "Views/Rows/RowParts.h"
#include "Workspace.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace QUILLORY_UNITY_ID {

namespace {

// The shown lines: "—" for a separator, a submenu as its title and its lines in brackets, a
// disabled entry in parentheses.
QStringList lines(const QList<MenuEntry> &entries)
{
    // Hidden entries leave no trace in the result, so a test that compares whole lists also proves
    // that nothing unexpected is shown.
    QStringList shown;
    for (const MenuEntry &entry : entries) {
        if (!entry.shown)
            continue;
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            shown << QStringLiteral("—");
            break;
        case MenuEntry::Kind::submenu:
            // The same function words the submenu's own entries. A submenu "Add to Project" with
            // the one entry "New Project…" becomes "Add to Project [New Project…]".
            shown << entry.title + QStringLiteral(" [") + lines(entry.entries).join(QStringLiteral(" | ")) + QLatin1Char(']');
            break;
        case MenuEntry::Kind::action:
            shown << (entry.enabled ? entry.title : QLatin1Char('(') + entry.title + QLatin1Char(')'));
            break;
        }
    }
    return shown;
}

// Runs the shown entry of that title, also inside submenus; fails the test when there is none.
void choose(const QList<MenuEntry> &entries, const QString &title)
{
    // The first match in menu order wins, and submenus are searched one level deep. The enabled
    // flag is not looked at, so a disabled entry would run as well; tests that care about it read
    // the parentheses from lines() instead.
    for (const MenuEntry &entry : entries) {
        if (!entry.shown)
            continue;
        if (entry.kind == MenuEntry::Kind::action && entry.title == title) {
            // A failed assertion returns from this helper only. The calling test goes on, marked
            // as failed.
            ASSERT_TRUE(bool(entry.action)) << title.toStdString();
            entry.action();
            return;
        }
        if (entry.kind == MenuEntry::Kind::submenu) {
            for (const MenuEntry &inner : entry.entries) {
                if (inner.shown && inner.title == title && inner.action) {
                    inner.action();
                    return;
                }
            }
        }
    }
    ADD_FAILURE() << "no entry " << title.toStdString();
}

// The order of the handles counts: the menu offers to copy the first one, as a number or as an
// email.
Item contact(const QString &key, const QString &name, const QStringList &handles)
{
    Item made = ItemFactory::item(Source::contacts, key, name);
    made.handles = handles;
    return made;
}

// The key doubles as the title, since the tests that use this look at the link and the source.
Item withURL(Source source, const QString &key, const QString &url)
{
    Item made = ItemFactory::item(source, key, key);
    made.url = url;
    return made;
}

// The project submenu as lines() words it while there are no projects: only the entry for a new
// one, without a separator before it.
const QString add = QStringLiteral("Add to Project [New Project\u2026]");

// Puts a recording workspace in place for each test, so that opening a link or an app leaves a
// line in workspace.calls, in the order of the requests. The scoped object is built from the
// recorder and therefore has to stay declared after it; members are destroyed in reverse, so the
// recorder outlives it.
class ItemMenuTest : public ProjectsFixture::Test {
protected:
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
};

TEST_F(ItemMenuTest, EntriesFollowTheSourceAndWhatTheItemCarries)
{
    const Item file = withURL(Source::finder, QStringLiteral("f1"), QStringLiteral("/home/ann/plan.txt"));
    const Item page = withURL(Source::safari, QStringLiteral("s1"), QStringLiteral("https://example.com/a"));
    const Item both = contact(QStringLiteral("c1"), QStringLiteral("Ann Lee"), {QStringLiteral("+1 (555) 123-4567"), QStringLiteral("ann@example.com")});
    const Item mailFirst = contact(QStringLiteral("c2"), QStringLiteral("Bo"), {QStringLiteral("bo@example.com"), QStringLiteral("+44 20 7946 0000")});
    const Item mailOnly = contact(QStringLiteral("c3"), QStringLiteral("Cy"), {QStringLiteral("cy@example.com")});
    const Item bare = contact(QStringLiteral("c4"), QStringLiteral("Di"), {});
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Not connected"));
    // The note is left out of the opened items on purpose. Its menu still has to work for an item
    // the index does not hold, and its expected line has no "Show all" entry.
    auto model = open({file, page, both, mailFirst, mailOnly, bare});
    // The part that the menus below share. The private entry is added row by row, because for a
    // contact it carries the person's name.
    const QString tail = QStringLiteral("—|") + add + QStringLiteral("|—|");

    // The contact rows show what the handles decide. With a number and an address, Message, Call
    // and Email all appear, whichever comes first; the order only switches "Copy number" to "Copy
    // email". With an address alone, Message and Call are gone, and with no handle at all the copy
    // entry for it goes too.
    const struct {
        Item item;
        QString expected;
    } cases[] = {
        {file, QStringLiteral("Open|Show all Finder|—|Copy|") + tail + QStringLiteral("Keep private")},
        {page, QStringLiteral("Open in Safari|Show all Safari|—|Copy|Copy link|") + tail + QStringLiteral("Keep private")},
        {both, QStringLiteral("Open in Contacts|Message|Call|Email|Show Ann Lee in Quillory|—|Copy|Copy number|") + tail +
                   QStringLiteral("Keep Ann Lee private")},
        {mailFirst, QStringLiteral("Open in Contacts|Message|Call|Email|Show Bo in Quillory|—|Copy|Copy email|") + tail +
                        QStringLiteral("Keep Bo private")},
        {mailOnly, QStringLiteral("Open in Contacts|Email|Show Cy in Quillory|—|Copy|Copy email|") + tail + QStringLiteral("Keep Cy private")},
        {bare, QStringLiteral("Open in Contacts|Show Di in Quillory|—|Copy|") + tail + QStringLiteral("Keep Di private")},
        {note, QStringLiteral("Open in Notes|—|Copy|") + tail + QStringLiteral("Keep private")},
    };
    for (const auto &one : cases)
        EXPECT_EQ(lines(ItemMenu(ModelParts::rows(*model).menu, one.item).entries()).join(QLatin1Char('|')), one.expected) << one.item.id.toStdString();
}

TEST_F(ItemMenuTest, ContactEntriesOpenSafeLinksAndThePersonPage)
{
    const Item ann = contact(QStringLiteral("c1"), QStringLiteral("Ann"), {QStringLiteral("+1 (555) 123-4567"), QStringLiteral("ann@example.com")});
    auto model = open({ann});
    // A search is set beforehand so that the last check can show that going to the person's page
    // clears it.
    model->navigation().setSearch(QStringLiteral("garden"));
    const QList<MenuEntry> entries = ItemMenu(ModelParts::rows(*model).menu, ann).entries();
    choose(entries, QStringLiteral("Message"));
    choose(entries, QStringLiteral("Call"));
    choose(entries, QStringLiteral("Email"));
    // Each entry picks the handle that suits it, the number for Message and Call and the address
    // for Email. The sms link keeps the number as written, with its blanks as %20, while the tel
    // link is cut down to digits and plus signs: "+1 (555) 123-4567" becomes "+15551234567".
    EXPECT_EQ(workspace.calls, (QStringList{QStringLiteral("url sms:+1%20(555)%20123-4567"), QStringLiteral("url tel:+15551234567"),
                                            QStringLiteral("url mailto:ann@example.com")}));

    choose(entries, QStringLiteral("Show Ann in Quillory"));
    EXPECT_EQ(model->navigation().selection(), Pane::person(ann.id));
    EXPECT_EQ(model->navigation().search(), QString());
}

TEST_F(ItemMenuTest, AHandleCannotAddFieldsToTheLinkItOpens)
{
    // Each handle carries a question mark, which would begin the fields of a link. It has to
    // arrive as %3F, so that "body" and "attach" stay part of the address.
    const Item odd = contact(QStringLiteral("c1"), QStringLiteral("Odd"), {QStringLiteral("+1555?body=hi"), QStringLiteral("a@b.c?attach=/etc/passwd")});
    auto model = open({odd});
    const QList<MenuEntry> entries = ItemMenu(ModelParts::rows(*model).menu, odd).entries();
    choose(entries, QStringLiteral("Message"));
    choose(entries, QStringLiteral("Email"));
    EXPECT_EQ(workspace.calls, (QStringList{QStringLiteral("url sms:+1555%3Fbody=hi"), QStringLiteral("url mailto:a@b.c%3Fattach=/etc/passwd")}));
}

TEST_F(ItemMenuTest, AHandleWithControlCharactersIsNeitherMessagedNorMailed)
{
    // Both handles hold line breaks, and for such a handle no link is formed; the entries that
    // would need one have to be missing altogether and not merely do nothing.
    const Item odd = contact(QStringLiteral("c1"), QStringLiteral("Odd"),
                             {QStringLiteral("+1 555\n0100"), QStringLiteral("a@b.c\r\nBcc: x@y.z")});
    auto model = open({odd});
    const QStringList shown = lines(ItemMenu(ModelParts::rows(*model).menu, odd).entries());
    EXPECT_FALSE(shown.contains(QStringLiteral("Message")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Email")));
    // Dialling keeps digits and plus signs only, so the number still calls.
    choose(ItemMenu(ModelParts::rows(*model).menu, odd).entries(), QStringLiteral("Call"));
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("url tel:+15550100")});
}

TEST_F(ItemMenuTest, CopyingAndClearing)
{
    // With an empty title, Copy has to fall back to the snippet. The link has an entry of its own
    // and is not what Copy takes.
    Item untitled = ItemFactory::item(Source::safari, QStringLiteral("s1"), QString());
    untitled.snippet = QStringLiteral("the snippet");
    untitled.url = QStringLiteral("https://example.com/a");
    const Item ann = contact(QStringLiteral("c1"), QStringLiteral("Ann"), {QStringLiteral("ann@example.com"), QStringLiteral("+1 555 0100")});
    auto model = open({untitled, ann});
    QClipboard *clipboard = QGuiApplication::clipboard();

    choose(ItemMenu(ModelParts::rows(*model).menu, untitled).entries(), QStringLiteral("Copy"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("the snippet"));
    choose(ItemMenu(ModelParts::rows(*model).menu, untitled).entries(), QStringLiteral("Copy link"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("https://example.com/a"));
    choose(ItemMenu(ModelParts::rows(*model).menu, ann).entries(), QStringLiteral("Copy email"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("ann@example.com"));

    int cleared = 0;
    // The last argument is what adds the Clear entry; the menus built without it above have none.
    // No project page is given here.
    const QList<MenuEntry> entries = ItemMenu(ModelParts::rows(*model).menu, untitled, std::nullopt, [&cleared] { ++cleared; }).entries();
    // The first five lines are Open in Safari, Show all Safari, a separator, Copy and Copy link,
    // so the slice starts at index 5. It shows Clear in a section of its own, between the copy
    // entries and the project submenu.
    EXPECT_EQ(lines(entries).mid(5, 4), (QStringList{QStringLiteral("—"), QStringLiteral("Clear"), QStringLiteral("—"), add}));
    choose(entries, QStringLiteral("Clear"));
    EXPECT_EQ(cleared, 1);
}

TEST_F(ItemMenuTest, ProjectEntriesFollowMembershipAndThePage)
{
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"));
    auto model = open({note});
    // One project holds the note from the start and the other is empty, so the same menu shows
    // both states of membership side by side.
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {note.id});
    const Project work = model->projectBook().createProject(QStringLiteral("Work"), {});
    spin();

    // The third argument names the project whose page the menu is opened on, which is what allows
    // "Remove from Garden".
    const QList<MenuEntry> onPage = ItemMenu(ModelParts::rows(*model).menu, note, garden.id).entries();
    const QStringList shown = lines(onPage);
    // Garden already holds the note, so its entry carries a tick and is disabled, which lines()
    // writes as parentheses. With projects to list, a separator now stands before the entry for a
    // new one.
    EXPECT_TRUE(shown.contains(QStringLiteral("Add to Project [(Garden \u2713) | Work | — | New Project\u2026]"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Remove from Garden")));
    // Elsewhere, and on the page of a project that does not hold it, there is nothing to remove.
    for (const std::optional<QString> &page : {std::optional<QString>(), std::optional<QString>(work.id)}) {
        const QStringList other = lines(ItemMenu(ModelParts::rows(*model).menu, note, page).entries());
        EXPECT_FALSE(std::any_of(other.cbegin(), other.cend(), [](const QString &line) { return line.startsWith(QLatin1String("Remove from ")); }));
    }

    // The entries were built once, before any change, and are chosen one after another. Their
    // actions have to work on the model as it is now, and the index has to show each change at
    // once, since nothing waits in between.
    choose(onPage, QStringLiteral("Work"));
    EXPECT_TRUE(model->index().projectIDs(note.id).contains(work.id));
    choose(onPage, QStringLiteral("Remove from Garden"));
    EXPECT_FALSE(model->index().projectIDs(note.id).contains(garden.id));

    choose(onPage, QStringLiteral("New Project\u2026"));
    // The entry creates no project by itself but leaves a prompt in the project book. The prompt
    // carries the note to be added, and its empty renaming field tells it from a prompt that
    // renames a project.
    ASSERT_TRUE(model->projectBook().projectPrompt().has_value());
    EXPECT_EQ(model->projectBook().projectPrompt()->adding, QStringList{note.id});
    EXPECT_FALSE(model->projectBook().projectPrompt()->renaming.has_value());
}

TEST_F(ItemMenuTest, PrivateEntryTogglesTheMark)
{
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"));
    auto model = open({note});
    // The menu is built afresh for every step, because the wording of a list of entries is settled
    // when it is built.
    choose(ItemMenu(ModelParts::rows(*model).menu, note).entries(), QStringLiteral("Keep private"));
    EXPECT_TRUE(model->privacy().isPrivate(note));
    EXPECT_EQ(lines(ItemMenu(ModelParts::rows(*model).menu, note).entries()).last(), QStringLiteral("Stop keeping private"));
    choose(ItemMenu(ModelParts::rows(*model).menu, note).entries(), QStringLiteral("Stop keeping private"));
    EXPECT_FALSE(model->privacy().isPrivate(note));
}

TEST_F(ItemMenuTest, OpenCallsTheModelForTheItem)
{
    // The path must not exist on the machine running the test; the expected call depends on it.
    const Item file = withURL(Source::finder, QStringLiteral("f1"), QStringLiteral("/nonexistent/plan.txt"));
    auto model = open({file});
    choose(ItemMenu(ModelParts::rows(*model).menu, file).entries(), QStringLiteral("Open"));
    // A file that is gone opens its app instead.
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("open ") + bundleID(Source::finder)});
}

// Seven entries go in and five actions come out, since the hidden item and the hidden separator
// are dropped. Each action adds its own power of ten to one counter, so the sum tells exactly
// which of them ran.
TEST(MenuEntryTest, FillDrawsTheShownEntriesAndRunsTheirActions)
{
    int ran = 0;
    MenuEntry toggle = MenuEntry::item(QStringLiteral("Toggle"), [&ran] { ran += 10; });
    toggle.checked = true;
    MenuEntry off = MenuEntry::item(QStringLiteral("Off"), [&ran] { ran += 100; });
    off.enabled = false;
    const QList<MenuEntry> entries{
        MenuEntry::item(QStringLiteral("Salt & Pepper"), [&ran] { ++ran; }),
        MenuEntry::item(QStringLiteral("Hidden"), {}, false),
        MenuEntry::separator(false),
        MenuEntry::separator(),
        toggle,
        off,
        MenuEntry::submenu(QStringLiteral("More"), {MenuEntry::item(QStringLiteral("Inner"), [&ran] { ran += 1000; })}),
    };
    QMenu menu;
    int builds = 0;
    // The builder is to run once for each showing and not when it is registered: the count is
    // expected to be 1 after the first signal, and a call made here would already bring it to 2.
    MenuEntry::follow(menu, [&] {
        ++builds;
        return entries;
    });
    // The second round shows that refilling replaces the actions and does not append to them;
    // otherwise there would be ten.
    for (int showing = 1; showing <= 2; ++showing) {
        emit menu.aboutToShow();
        EXPECT_EQ(builds, showing);
        // Read again in every round, because showing the menu fills it anew and the actions of the
        // round before are no longer its contents.
        const QList<QAction *> actions = menu.actions();
        ASSERT_EQ(actions.size(), 5);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Salt && Pepper"));
        EXPECT_TRUE(actions[1]->isSeparator());
        EXPECT_TRUE(actions[2]->isCheckable());
        EXPECT_TRUE(actions[2]->isChecked());
        EXPECT_FALSE(actions[0]->isCheckable());
        EXPECT_FALSE(actions[3]->isEnabled());
        ASSERT_NE(actions[4]->menu(), nullptr);
        ASSERT_EQ(actions[4]->menu()->actions().size(), 1);
        ran = 0;
        actions[0]->trigger();
        actions[2]->trigger();
        actions[4]->menu()->actions()[0]->trigger();
        // 1 from Salt & Pepper, 10 from Toggle and 1000 from Inner. The hundreds digit stays 0
        // because the disabled entry is never triggered.
        EXPECT_EQ(ran, 1011);
    }
    // Refilling leaves no submenu of an earlier showing behind.
    EXPECT_EQ(menu.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(ItemMenuTest, TheMenuIsBuiltAgainWhenItShows)
{
    const Item note = ItemFactory::item(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"));
    auto model = open({note});
    QWidget parent;
    // The ItemMenu is a temporary that is gone after this statement, so the QMenu has to carry all
    // it needs to build its entries again later.
    QMenu *menu = ItemMenu(ModelParts::rows(*model).menu, note).menu(&parent);
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().constLast()->text(), QStringLiteral("Keep private"));
    // The mark changes between two showings of the same QMenu, which has to pick up the new
    // wording without being made again.
    model->privacy().setPrivate(note, true);
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().constLast()->text(), QStringLiteral("Stop keeping private"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
