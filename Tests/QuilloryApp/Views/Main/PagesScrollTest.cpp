// Long pages read the rows of their first screen, not every row they could show, and read the
// others as the user scrolls to them: the page they end as is the page read whole.
#include "QuilloryApp/Support/PageFixture.h"

#include "Index/Index.h"
#include "Index/ItemReads.h"
#include "Model/ContentChange.h"
#include "Model/ItemQueries.h"
#include "Model/Place.h"
#include "Model/PrivacyGate.h"
#include "Model/When.h"
#include "Model/WriteBacks.h"
#include "Views/Main/PageTable.h"
#include "Views/Parts/Page.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowListModel.h"

#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

constexpr int photoCount = 1500;
constexpr int contactCount = 800;
constexpr int bookmarkCount = 600;
constexpr int readingCount = 300;
// Chats with two people each: the People page lists twice as many people.
constexpr int chatCount = 300;

// The page of the place in a window of its own at the size, shown and drawn.
std::unique_ptr<Page> shownPage(AppModel &model, const Place &place, QSize size)
{
    std::unique_ptr<Page> page(PageTable::make(model, place));
    page->resize(size);
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    TestLoop::spin();
    return page;
}

class PagesScroll : public PageFixture::Test {
protected:
    PagesScroll() : PageFixture::Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        // Photos of two titles, so that most of them tie on the title they are ordered by; every
        // tenth a favourite. Contacts and bookmarks written out of their order.
        for (int at = 0; at < photoCount; ++at) {
            Item photo = ItemFactory::item(Source::photos, QStringLiteral("p%1").arg(at), at % 7 == 0 ? QStringLiteral("Video") : QStringLiteral("Photo"));
            photo.kind = at % 10 == 0 ? QStringLiteral("favorite") : QStringLiteral("recent");
            photo.modified = instant.adding(-60.0 * at);
            seeded.append(photo);
        }
        for (int at = 0; at < contactCount; ++at) {
            const int name = (at * 37) % contactCount;
            Item card = ItemFactory::item(Source::contacts, QStringLiteral("c%1").arg(at), QStringLiteral("Person %1").arg(name, 4, 10, QLatin1Char('0')));
            card.handles = {QStringLiteral("person%1@example.com").arg(at)};
            seeded.append(card);
        }
        for (int at = 0; at < bookmarkCount + readingCount; ++at) {
            const bool reading = at >= bookmarkCount;
            Item link = ItemFactory::item(Source::safari, QStringLiteral("s%1").arg(at), QStringLiteral("Page %1").arg(at));
            link.kind = reading ? QStringLiteral("reading") : QStringLiteral("bookmark");
            link.unread = reading && at % 3 == 0;
            link.url = QStringLiteral("https://www.site%1.example/").arg(at);
            link.modified = instant.adding(-60.0 * ((at * 53) % 1000));
            seeded.append(link);
        }
        for (int at = 0; at < chatCount; ++at) {
            Item chat = ItemFactory::item(Source::messages, QStringLiteral("m%1").arg(at), QStringLiteral("Chat %1").arg(at));
            chat.handles = {QStringLiteral("person%1@example.com").arg(2 * at), QStringLiteral("person%1@example.com").arg(2 * at + 1)};
            chat.modified = instant.adding(-60.0 * ((at * 29) % chatCount));
            seeded.append(chat);
        }
        AppModel &started = start(seeded);
        ASSERT_TRUE(until([&] { return started.sources().busy().isEmpty(); }));
        spin();
    }

    std::unique_ptr<Page> show(const Place &place) { return shownPage(*model, place, {1100, 900}); }

    // The photos and the contacts as the index reads each source whole, by title.
    QList<Item> wholePhotos() const { return model->index().items("source='photos' ORDER BY title", {}); }
    QList<Item> wholeContacts() const { return model->index().items("source='contacts' ORDER BY title", {}); }

    QList<Item> seeded;
};

// The ids of the items the list holds now, a grid's cell by cell.
QStringList shownIDs(const LongList &list)
{
    QStringList ids;
    for (const ListRow &row : list.rows()) {
        if (const GridRow *grid = row.as<GridRow>()) {
            for (const GridCell &cell : grid->cells)
                ids.append(cell.id());
        } else if (const Item *item = row.item()) {
            ids.append(item->id);
        }
    }
    return ids;
}

QStringList idsOf(const QList<Item> &items)
{
    QStringList ids;
    for (const Item &item : items)
        ids.append(item.id);
    return ids;
}

// Presses the key (End unless told) on the list until it has read all its rows.
void scrollToTheEnd(LongList &list, Qt::Key key = Qt::Key_End)
{
    list.setFocus();
    for (int press = 0; press < 400 && list.rowModel().hasMore(); ++press) {
        QTest::keyClick(list.viewport(), key);
        QTest::qWait(5);
    }
    EXPECT_FALSE(list.rowModel().hasMore());
}

TEST_F(PagesScroll, AFirstScreenReadsAboutAScreenOfItems)
{
    const struct {
        const char *page;
        Place place;
        int holds;
    } pages[] = {
        {"the Photos app", {Pane::app(Source::photos), {}}, photoCount},
        {"the Contacts app", {Pane::app(Source::contacts), {}}, contactCount},
        {"Saves", {Pane{Pane::Kind::saves}, {}}, bookmarkCount + readingCount},
        {"People", {Pane{Pane::Kind::people}, {}}, 2 * chatCount},
    };
    for (const auto &shown : pages) {
        SCOPED_TRACE(shown.page);
        const qint64 before = ItemReads::count();
        const std::unique_ptr<Page> page = show(shown.place);
        const qint64 read = ItemReads::count() - before;
        EXPECT_GT(read, 0);
        EXPECT_LE(read, 160) << "of " << shown.holds;
    }
}

TEST_F(PagesScroll, ScrollingToTheEndShowsEveryPhotoAndPersonInOrder)
{
    {
        const std::unique_ptr<Page> page = show({Pane::app(Source::photos), {}});
        LongList &list = static_cast<ListPage &>(*page).list();
        EXPECT_LT(shownIDs(list).size(), photoCount);
        scrollToTheEnd(list);
        QList<Item> favorites = wholePhotos();
        favorites.removeIf([](const Item &photo) { return photo.kind != QLatin1String("favorite"); });
        EXPECT_EQ(shownIDs(list), idsOf(favorites + wholePhotos()));
        EXPECT_NE(list.rowModel().find(QStringLiteral("heading:Latest \u00b7 1500")), -1);
    }
    {
        const std::unique_ptr<Page> page = show({Pane::app(Source::contacts), {}});
        LongList &list = static_cast<ListPage &>(*page).list();
        EXPECT_LT(shownIDs(list).size(), contactCount);
        scrollToTheEnd(list);
        EXPECT_EQ(shownIDs(list), idsOf(wholeContacts()));
    }
    {
        // The people in the order the model ranks them, each once.
        QList<Item> people;
        for (const ItemQueries::Person &person : model->items().activePeople())
            people.append(person.contact);
        ASSERT_EQ(people.size(), 2 * chatCount);
        const std::unique_ptr<Page> page = show({Pane{Pane::Kind::people}, {}});
        LongList &list = static_cast<ListPage &>(*page).list();
        EXPECT_LT(shownIDs(list).size(), people.size());
        scrollToTheEnd(list);
        EXPECT_EQ(shownIDs(list), idsOf(people));
    }
}

TEST_F(PagesScroll, APrivatePhotoAndAPrivatePersonsCardAreNeitherReadNorCounted)
{
    // A favourite, and a contact card whose handle another card shares.
    model->index().setPrivate(QStringLiteral("photos:p30"), true);
    model->index().setPrivate(QStringLiteral("contacts:c5"), true);
    Item twin = ItemFactory::item(Source::contacts, QStringLiteral("twin"), QStringLiteral("Person Twin"));
    twin.handles = {QStringLiteral("PERSON5@example.com")};
    model->index().upsert(twin);
    model->privacy().reloadPrivate();
    spin();

    const std::unique_ptr<Page> photos = show({Pane::app(Source::photos), {}});
    LongList &grids = static_cast<ListPage &>(*photos).list();
    EXPECT_NE(grids.rowModel().find(QStringLiteral("heading:Favorites \u00b7 149")), -1);
    scrollToTheEnd(grids);
    EXPECT_NE(grids.rowModel().find(QStringLiteral("heading:Latest \u00b7 1499")), -1);
    EXPECT_FALSE(shownIDs(grids).contains(QStringLiteral("photos:p30")));
    EXPECT_EQ(shownIDs(grids).size(), 149 + 1499);

    const std::unique_ptr<Page> people = show({Pane::app(Source::contacts), {}});
    LongList &cards = static_cast<ListPage &>(*people).list();
    scrollToTheEnd(cards);
    const QStringList ids = shownIDs(cards);
    EXPECT_EQ(ids.size(), contactCount - 1);
    EXPECT_FALSE(ids.contains(QStringLiteral("contacts:c5")));
    EXPECT_FALSE(ids.contains(QStringLiteral("contacts:twin")));
}

// The app pages whose rows stand in groups under headings: the Calendar by day, the Reminders by
// list, and the others (here Mail) by container, newest first.
class GroupedPagesScroll : public PageFixture::Test {
protected:
    GroupedPagesScroll() : PageFixture::Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    static Date dayAt(int offset, int hour = 0) { return Date::fromDateTime(QDateTime(QDate(2025, 3, 13).addDays(offset), QTime(hour, 0), berlinZone())); }
    static QTimeZone berlinZone() { return QTimeZone(QByteArrayLiteral("Europe/Berlin")); }

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        QList<Item> items;
        // Twenty events a day on most of the 30 days, two of each hour under titles out of their
        // order; an event over three days; and events before today and past the 30 days.
        for (int day = -3; day < 33; ++day) {
            if (day % 5 == 2)
                continue;
            for (int at = 0; at < 20; ++at) {
                Item event = ItemFactory::item(Source::calendar, QStringLiteral("e%1-%2").arg(day).arg(at), QStringLiteral("Event %1").arg(19 - at));
                event.start = dayAt(day, 8 + at / 2);
                event.end = event.start->adding(1800);
                events.append(event);
            }
        }
        Item long_ = ItemFactory::item(Source::calendar, QStringLiteral("long"), QStringLiteral("Offsite"));
        long_.start = dayAt(6, 23);
        long_.end = dayAt(9, 1);
        events.append(long_);
        // Open reminders in five lists, one unnamed and one in lower case, some undated; and done ones.
        const QStringList lists{QStringLiteral("Work"), QStringLiteral("home"), QString(), QStringLiteral("Garden"), QStringLiteral("Errands")};
        for (int at = 0; at < 700; ++at) {
            Item reminder = ItemFactory::item(Source::reminders, QStringLiteral("r%1").arg(at), QStringLiteral("R%1").arg((at * 7) % 700, 4, 10, QLatin1Char('0')));
            reminder.container = lists.at(at % lists.size());
            reminder.colorHex = QStringLiteral("#%1").arg(at % lists.size(), 6, 10, QLatin1Char('0'));
            if (at % 9 != 0)
                reminder.due = instant.adding(3600.0 * ((at * 13) % 300));
            reminder.done = at % 11 == 0;
            reminders.append(reminder);
        }
        // Mail in three mailboxes, the first holding more than a heading's rows.
        const QStringList boxes{QStringLiteral("Archive"), QStringLiteral("Archive"), QStringLiteral("Lists"), QStringLiteral("Inbox")};
        for (int at = 0; at < 1200; ++at) {
            Item message = ItemFactory::item(Source::mail, QStringLiteral("m%1").arg(at), QStringLiteral("Message %1").arg(at));
            message.container = boxes.at((at * 3) % boxes.size());
            message.modified = instant.adding(-60.0 * ((at * 389) % 1200));
            mail.append(message);
        }
        AppModel &started = start(events + reminders + mail);
        ASSERT_TRUE(until([&] { return started.sources().busy().isEmpty(); }));
        spin();
    }

    std::unique_ptr<Page> show(Source source) { return show(Pane::app(source)); }
    std::unique_ptr<Page> show(Pane pane) { return shownPage(*model, {pane, {}}, {900, 900}); }

    // What each body lists once read whole, as its rules put it: a heading with its count, then
    // the ids of its rows.
    QStringList wholeCalendar() const
    {
        QStringList shown;
        for (int day = 0; day < 30; ++day) {
            QList<Item> of = events;
            of.removeIf([&](const Item &event) { return hidden.contains(event.id) || !(*event.start < dayAt(day + 1) && *event.end > dayAt(day)); });
            std::stable_sort(of.begin(), of.end(), [](const Item &a, const Item &b) { return std::pair(*a.start, a.title) < std::pair(*b.start, b.title); });
            if (of.isEmpty())
                continue;
            shown.append(QStringLiteral("# ") + When::monthDay(dayAt(day)));
            for (const Item &event : of)
                shown.append(event.id);
        }
        return shown;
    }
    QStringList wholeReminders() const
    {
        QStringList shown;
        for (const QString &list : {QString(), QStringLiteral("Errands"), QStringLiteral("Garden"), QStringLiteral("home"), QStringLiteral("Work")}) {
            QList<Item> of = reminders;
            of.removeIf([&](const Item &reminder) { return hidden.contains(reminder.id) || reminder.done || reminder.container != list; });
            std::stable_sort(of.begin(), of.end(), [](const Item &a, const Item &b) {
                return std::pair(a.due.value_or(Date::distantFuture()), a.title) < std::pair(b.due.value_or(Date::distantFuture()), b.title);
            });
            shown.append(QStringLiteral("# %1 %2").arg(list.isEmpty() ? QStringLiteral("Reminders") : list).arg(of.size()));
            for (const Item &reminder : of)
                shown.append(reminder.id);
        }
        return shown;
    }
    // Coming up: each day from the day after tomorrow on, for two weeks, its events, then its
    // open reminders by due date and title. Every one of those days here has some.
    QStringList wholeComingUp() const
    {
        QStringList shown;
        for (int day = 2; day <= 15; ++day) {
            const auto on = [&](Date at) { return at >= dayAt(day) && at < dayAt(day + 1); };
            QList<Item> of = events;
            of.removeIf([&](const Item &event) { return hidden.contains(event.id) || !(*event.start < dayAt(day + 1) && *event.end > dayAt(day)); });
            std::stable_sort(of.begin(), of.end(), [](const Item &a, const Item &b) { return std::pair(*a.start, a.title) < std::pair(*b.start, b.title); });
            QList<Item> due = reminders;
            due.removeIf([&](const Item &reminder) { return hidden.contains(reminder.id) || reminder.done || !reminder.due || !on(*reminder.due); });
            std::stable_sort(due.begin(), due.end(), [](const Item &a, const Item &b) { return std::pair(*a.due, a.title) < std::pair(*b.due, b.title); });
            shown.append(QStringLiteral("# ") + When::monthDay(dayAt(day)));
            for (const Item &item : of + due)
                shown.append(item.id);
        }
        return shown;
    }
    QStringList wholeMail() const
    {
        QList<Item> newest = mail;
        newest.removeIf([&](const Item &message) { return hidden.contains(message.id); });
        std::stable_sort(newest.begin(), newest.end(), [](const Item &a, const Item &b) { return *a.modified > *b.modified; });
        QStringList folders;
        for (const Item &message : newest) {
            if (!folders.contains(message.container))
                folders.append(message.container);
        }
        QStringList shown;
        for (const QString &folder : folders) {
            QList<Item> of = newest;
            of.removeIf([&](const Item &message) { return message.container != folder; });
            shown.append(QStringLiteral("# %1 %2").arg(folder).arg(of.size()));
            for (const Item &message : of.mid(0, 200))
                shown.append(message.id);
        }
        return shown;
    }

    QList<Item> events, reminders, mail;
    // The ids the whole lists leave out.
    QSet<QString> hidden;
};

// The headings and rows a list holds now: a heading as "# " and its label, with its count when it
// has one, or its date for a day; a row as its item's id.
QStringList listed(const LongList &list)
{
    QStringList shown;
    for (const ListRow &row : list.rows()) {
        if (const HeadingRow *heading = row.as<HeadingRow>()) {
            if (heading->style == HeadingRow::Style::day)
                shown.append(QStringLiteral("# ") + heading->detail);
            else
                shown.append(QStringLiteral("# %1 %2").arg(heading->label).arg(heading->count.value_or(-1)));
        } else if (const Item *item = row.item()) {
            shown.append(item->id);
        }
    }
    return shown;
}

TEST_F(GroupedPagesScroll, AFirstScreenOfAGroupedAppPageReadsAboutAScreenOfItems)
{
    const struct {
        const char *page;
        Pane pane;
        int holds;
    } pages[] = {
        {"Calendar", Pane::app(Source::calendar), 480},
        {"Reminders", Pane::app(Source::reminders), 636},
        {"Mail", Pane::app(Source::mail), 1200},
        {"Coming up", Pane{Pane::Kind::comingUp}, 719},
    };
    for (const auto &[name, pane, holds] : pages) {
        SCOPED_TRACE(name);
        const qint64 before = ItemReads::count();
        const std::unique_ptr<Page> page = show(pane);
        const qint64 read = ItemReads::count() - before;
        EXPECT_GT(read, 0);
        EXPECT_LE(read, 160) << "of " << holds;
    }
}

TEST_F(GroupedPagesScroll, ScrollingToTheEndShowsEveryGroupUnderItsHeadingInOrder)
{
    const struct {
        const char *page;
        Pane pane;
        Qt::Key key;
        QStringList whole;
    } pages[] = {
        {"Calendar", Pane::app(Source::calendar), Qt::Key_PageDown, wholeCalendar()},
        {"Reminders", Pane::app(Source::reminders), Qt::Key_End, wholeReminders()},
        {"Mail", Pane::app(Source::mail), Qt::Key_PageDown, wholeMail()},
        {"Coming up", Pane{Pane::Kind::comingUp}, Qt::Key_PageDown, wholeComingUp()},
    };
    for (const auto &shown : pages) {
        SCOPED_TRACE(shown.page);
        const std::unique_ptr<Page> page = show(shown.pane);
        LongList &list = static_cast<ListPage &>(*page).list();
        EXPECT_LT(listed(list).size(), shown.whole.size());
        scrollToTheEnd(list, shown.key);
        EXPECT_EQ(listed(list), shown.whole);
        // The keyboard reaches the last row, and the arrows move off it and back; the page ends
        // with the space below its panel.
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down})
            QTest::keyClick(list.viewport(), key);
        ASSERT_NE(list.rows().at(list.current().row).item(), nullptr);
        EXPECT_EQ(list.rows().at(list.current().row).item()->id, shown.whole.last());
        EXPECT_NE(list.rows().last().as<SpaceRow>(), nullptr);
    }
}

TEST_F(GroupedPagesScroll, AChangeToTheSourceKeepsWhatWasReadAndWhereTheListStands)
{
    // The unnamed list's heading counts the new reminder, and its first row is it; on Coming up
    // the first day's first row is the one due first on it.
    const qsizetype unnamed = wholeReminders().first().section(QLatin1Char(' '), 2).toLongLong();
    const struct {
        const char *page;
        Pane pane;
        int presses;
        QString added;
        Date due;
        QStringList first;
    } pages[] = {
        {"Reminders", Pane::app(Source::reminders), 8, QStringLiteral("added"), instant.adding(-60),
         {QStringLiteral("# Reminders %1").arg(unnamed + 1), QStringLiteral("reminders:added")}},
        {"Coming up", Pane{Pane::Kind::comingUp}, 4, QStringLiteral("soon"), dayAt(2),
         {QStringLiteral("# ") + When::monthDay(dayAt(2)), QStringLiteral("reminders:soon")}},
    };
    for (const auto &shown : pages) {
        SCOPED_TRACE(shown.page);
        const std::unique_ptr<Page> page = show(shown.pane);
        LongList &list = static_cast<ListPage &>(*page).list();
        list.setFocus();
        for (int press = 0; press < shown.presses; ++press) {
            QTest::keyClick(list.viewport(), Qt::Key_PageDown);
            QTest::qWait(5);
        }
        spin();
        const qsizetype read = list.rows().size();
        ASSERT_TRUE(list.rowModel().hasMore());
        const int scrolled = list.verticalScrollBar()->value();
        ASSERT_GT(scrolled, 0);
        // The first row in view that stands for something.
        int row = list.indexAt(QPoint(1, 1)).row();
        while (list.rows().at(row).key().isEmpty())
            ++row;
        const QString topKey = list.rows().at(row).key();
        const int topY = list.visualRect(list.rowModel().index(row)).top();

        Item added = ItemFactory::item(Source::reminders, shown.added, QStringLiteral("A new one"));
        added.due = shown.due;
        model->index().upsert(added);
        model->bumpRevision(ContentChange::of(ContentChange::Kind::write, Source::reminders, {added.id}));
        spin();

        EXPECT_NE(list.rowModel().find(added.id), -1);
        EXPECT_GE(list.rows().size(), read) << "as many rows read as before";
        const int at = list.rowModel().find(topKey);
        ASSERT_NE(at, -1);
        EXPECT_EQ(list.visualRect(list.rowModel().index(at)).top(), topY) << "the row at the top stays where it stood";
        EXPECT_EQ(listed(list).mid(0, 2), shown.first);
    }
}

TEST_F(GroupedPagesScroll, PrivateRemindersEventsAndMailAreNeitherReadNorCounted)
{
    // An event of today, the event over four days, a reminder of today and one of the coming
    // days, and the newest mail.
    hidden = {QStringLiteral("calendar:e0-0"), QStringLiteral("calendar:long"), QStringLiteral("reminders:r1"), QStringLiteral("reminders:r20"),
              QStringLiteral("mail:m0")};
    for (const QString &id : std::as_const(hidden))
        model->index().setPrivate(id, true);
    model->privacy().reloadPrivate();
    spin();
    for (const auto &[pane, whole] : {std::pair{Pane::app(Source::calendar), wholeCalendar()}, std::pair{Pane::app(Source::reminders), wholeReminders()},
                                      std::pair{Pane::app(Source::mail), wholeMail()}, std::pair{Pane{Pane::Kind::comingUp}, wholeComingUp()}}) {
        SCOPED_TRACE(whole.value(1).toStdString());
        const std::unique_ptr<Page> page = show(pane);
        LongList &list = static_cast<ListPage &>(*page).list();
        scrollToTheEnd(list);
        EXPECT_EQ(listed(list), whole);
    }
}

} // namespace

} // namespace QUILLORY_UNITY_ID
