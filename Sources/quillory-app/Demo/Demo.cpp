// The dispatch from a source to its table, the accounts and contacts, and the seeding of the
// demo index and sidebar.
#include "Demo/Demo.h"

#include "Clock.h"
#include "Demo/DemoDates.h"
#include "Demo/DemoFiles.h"
#include "Demo/DemoNames.h"
#include "Index/Index.h"
#include "Model/Author.h"
#include "Model/Naming.h"
#include "Model/SideLayout.h"
#include "Model/SideLayouts.h"
#include "Plans/Plans.h"

namespace {

// seedProjects() stores the project under this id and seedProjectFolders() moves it by the same
// one, so the two have to agree.
const QString kitchen = QStringLiteral("project:demo-kitchen");
const QString japan = QStringLiteral("project:demo-japan");
// Six times 24 hours, not six calendar days.
constexpr double projectAge = 518400;

// Builds one address book entry with a single handle, either a number or an address. Without an
// organisation the snippet is empty.
Item contact(const QString &stem, const QString &title, const QString &organisation, const QString &handle)
{
    // Designated initialisers have to follow the order in which Item declares its fields.
    return Item{.id = QStringLiteral("contacts:demo-") + stem,
                .source = Source::contacts,
                .title = title,
                .snippet = organisation,
                .handles = {handle}};
}

// The items of the ids that the index holds, as members of the project, in one addition.
void addMembers(Index &index, const QString &project, const QStringList &ids, Date added)
{
    // Title, address and source are copied from the indexed item, so the items have to be in the
    // index before this runs. An id that the index does not hold is passed over silently, and the
    // project just gets fewer members.
    QList<Member> members;
    for (const QString &id : ids) {
        if (const std::optional<Item> item = index.item(id))
            members.append(Member{project, item->id, rawValue(item->source), item->title, item->url, added, Author::you});
    }
    index.addMembers(members);
}

} // namespace

void Demo::writeFiles() const
{
    DemoFiles::write();
}

QList<Item> Demo::items(Source source) const
{
    // One zone for the whole table: the machine's is looked up once, not for each of its dates.
    const DemoDates::ScopedZone zone(DemoDates::zone());
    // There is no default label, so a compiler's switch warning can point out a source that has no
    // case yet. The return after the switch covers values that match none.
    switch (source) {
    case Source::calendar: return events();
    case Source::reminders: return reminders();
    case Source::contacts: return contacts();
    case Source::notes: return notes();
    case Source::stickies: return stickies();
    case Source::textedit: return textedit();
    case Source::pages: return pages();
    case Source::numbers: return numbers();
    // Has no demo items, yet seedAppFolders() still files the app in its folder.
    case Source::keynote: return {};
    case Source::preview: return preview();
    case Source::safari: return safari();
    // The names come from the contacts table itself and not from the index, so the result does not
    // depend on what has been seeded already. A contact whose handle changes has to be changed in
    // the messages as well to keep its name there.
    case Source::messages: return Naming::apply(messages(), Naming::book(contacts()));
    case Source::mail: return mail();
    case Source::calls: return calls();
    case Source::photos: return photos();
    case Source::books: return books();
    case Source::voicememos: return memos();
    case Source::podcasts: return podcasts();
    case Source::freeform: return boards();
    case Source::finder: return finder();
    // These sources share one function, which is told which of them is asked for; the cloud drives
    // below do the same with files().
    case Source::chrome:
    case Source::edge:
    case Source::firefox: return browser(source);
    case Source::word: return word();
    case Source::excel: return excel();
    case Source::powerpoint: return powerpoint();
    case Source::icloud:
    case Source::googledrive:
    case Source::onedrive:
    case Source::dropbox: return files(source);
    }
    return {};
}

LinkedAccounts Demo::accounts() const
{
    // Built on the first call and copied out on each one. Both maps are keyed by provider: the two
    // Google accounts feed calendar, contacts and mail, while the single iCloud account feeds
    // notes and reminders as well.
    static const LinkedAccounts snapshot{
        .read = LinkedAccounts::Read::system,
        .count = {{Provider::icloud, 1}, {Provider::google, 2}},
        .feeds = {{Provider::icloud, {Source::calendar, Source::contacts, Source::mail, Source::notes, Source::reminders}},
                  {Provider::google, {Source::calendar, Source::contacts, Source::mail}}},
        .miss = QString(),
    };
    return snapshot;
}

QList<NamedApp> Demo::outsideApps() const
{
    return {
        {QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("Slack"), QStringLiteral("number"), QStringLiteral("#4A154B")},
        {QStringLiteral("com.figma.Desktop"), QStringLiteral("Figma"), QStringLiteral("pencil.tip"), QStringLiteral("#A259FF")},
        {QStringLiteral("notion.id"), QStringLiteral("Notion"), QStringLiteral("doc.text"), QStringLiteral("#F5F5F4"), true},
        {QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom"), QStringLiteral("video.fill"), QStringLiteral("#2D8CFF")},
        {QStringLiteral("com.spotify.client"), QStringLiteral("Spotify"), QStringLiteral("music.note"), QStringLiteral("#1DB954")},
    };
}

QList<::Projects::Tab> Demo::safariTabs() const
{
    return {
        {QStringLiteral("Oil finishes for white oak, compared"), QStringLiteral("https://finishing.example.com/oil-finishes-white-oak")},
        {QStringLiteral("Stud finder basics"), QStringLiteral("https://tools.example.org/stud-finder-basics")},
        {QStringLiteral("White oak boards, 1 x 10"), QStringLiteral("https://") + DemoNames::lumberHost + QStringLiteral("/oak")},
    };
}

QList<Item> Demo::contacts()
{
    using namespace DemoNames;
    // Serves both as the items of the contacts source and as the book that names people in the
    // messages.
    return {
        contact(QStringLiteral("sam"), sam, QString(), samAddress),
        contact(QStringLiteral("dana"), dana, studio, danaNumber),
        contact(QStringLiteral("jo"), jo, QString(), joAddress),
        contact(QStringLiteral("mom"), mom, QString(), momNumber),
        contact(QStringLiteral("alex"), alex, studio, alexNumber),
        contact(QStringLiteral("smile"), smile, QString(), smileNumber),
    };
}

void Demo::seedProjects(Index &index) const
{
    // A single existing project, whoever made it, skips everything below including the plan, so a
    // second call adds no duplicates.
    if (!index.projects().isEmpty())
        return;
    // 518400 seconds are 6 x 86400. Across a change to or from daylight saving time the local hour
    // therefore differs by one from now. The same moment dates the projects and the members looked
    // up in the index.
    const Date created = Clock::current().now().adding(-projectAge);
    index.saveProject(Project{kitchen, QStringLiteral("Kitchen"), created, 1});
    index.saveProject(Project{japan, QStringLiteral("Japan trip"), created, 2});
    addMembers(index, kitchen,
               {QStringLiteral("notes:demo-shelf"), QStringLiteral("stickies:demo-shelf"), QStringLiteral("reminders:demo-plugs"),
                QStringLiteral("calendar:demo-hardware"), QStringLiteral("safari:demo-oak"), QStringLiteral("safari:demo-shelves")},
               created);
    // A plain link has no item in the index, so it cannot go through addMembers() above, which
    // would drop it.
    index.addMembers({Member::link(kitchen, DemoNames::anchorsAddress, DemoNames::anchorsTitle, Author::you)});
    addMembers(index, japan,
               {QStringLiteral("notes:demo-trip"), QStringLiteral("safari:demo-jr"), QStringLiteral("safari:demo-arashiyama"),
                QStringLiteral("safari:demo-ryokan"), QStringLiteral("numbers:demo-trip"), QStringLiteral("textedit:demo-packing"),
                QStringLiteral("reminders:demo-flights"), QStringLiteral("calendar:demo-flight"), QStringLiteral("calendar:demo-kyoto")},
               created);
    // The plan is made from the stickies that the index holds at this moment, so they too have to
    // be seeded before this call.
    index.savePlan(Plans::copyToNotes(index.all(Source::stickies), QStringLiteral("From Stickies"), Author::you));
}

void Demo::seedProjectFolders(SideLayout &layout, const QStringList &all)
{
    // The new folder's id comes back from the call, so the folder has to be made before anything
    // can be put in it. Only the kitchen project is moved; the Japan one stays outside.
    const QString home = layout.addFolder(QStringLiteral("Home"), std::nullopt, all);
    layout.put(kitchen, home, std::nullopt, all);
}

void Demo::seedAppFolders(SideLayout &layout, const QStringList &all)
{
    const QString work = layout.addFolder(QStringLiteral("Work"), std::nullopt, all);
    // The folder is placed by reference to the Pages row while that row is still at the top level.
    // The loop below then moves Pages into the folder, so the two steps cannot be swapped.
    layout.put(work, std::nullopt, QStringLiteral("pages"), all);
    for (const char *app : {"pages", "numbers", "keynote"})
        layout.put(QLatin1String(app), work, std::nullopt, all);
}

void Demo::seedSidebar(SideLayouts &sidebar) const
{
    // Seeded before the run shows anything: no edit of the user's to trace.
    sidebar.editSide(SideSection::projects, &Demo::seedProjectFolders, SideLayouts::SideTrace::quiet);
    // Each section has a layout of its own and gets its own seeding function; editSide() supplies
    // the layout and the list of keys. Quiet for the same reason as above.
    sidebar.editSide(SideSection::apps, &Demo::seedAppFolders, SideLayouts::SideTrace::quiet);
}
