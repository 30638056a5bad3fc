// The agents' read tools and the one way items, days and times are worded for them, on a small
// index in Berlin on Friday 1 May 2026.
#include "DeskFixture.h"

#include "Fixtures/ItemFactory.h"
#include "Model/DisplayTime.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "QuilloryApp/Support/ModelSeam.h"

namespace QUILLORY_UNITY_ID {

namespace {

using ItemFactory::item;

// Runs the agents' read tools against a small seeded index and compares the JSON replies, the
// refusal texts and the newest log line. A typical test builds items, passes them to seed(), calls
// open() for the desk, then calls a tool by name through result() or refusal(). Reach, private
// marks, zone and clock are changed on the open desk or its model, so later calls must pick up the
// new state. A private mark takes two steps: setPrivate() on the index, then reloadPrivate() on
// the privacy gate. A few tests call static helpers of AgentDesk directly and need no seeded
// index.
class AgentDeskReadTest : public DeskFixture::Test {
protected:
    // The handles are stored exactly as given, so a test can write the same number or address one
    // way on the card and another way on an item and check that they still meet.
    static Item contact(const QString &key, const QString &name, const QStringList &handles)
    {
        Item card = item(Source::contacts, key, name);
        card.handles = handles;
        return card;
    }

    // Keeps the order of the reply, so comparing with a list checks the sorting as well. An entry
    // without an id becomes an empty string and still shows up as a difference.
    static QStringList ids(const QJsonArray &list)
    {
        QStringList all;
        for (const QJsonValue &entry : list)
            all.append(entry.toObject().value(QLatin1String("id")).toString());
        return all;
    }
};

TEST_F(AgentDeskReadTest, ItemsAreSummedUpByKind)
{
    // Half an hour from 09:30 gives the end of 10:00 in the expected text. The modified date set
    // below must not appear there, since a dated event is worded by its start and end.
    Item meeting = ModelFixture::event(QStringLiteral("standup"), berlin(2026, 5, 4, 9, 30), 0.5);
    meeting.container = QStringLiteral("Work");
    meeting.modified = berlin(2026, 4, 1);
    // An all-day event of 24 hours: its start is worded as a bare day, it gets "allDay", and no
    // end is given.
    Item holiday = ModelFixture::event(QStringLiteral("holiday"), berlin(2026, 5, 1), 24, true);
    // The last argument makes this reminder due on a day without a time, so "due" reads
    // 2026-05-04. The call below has a time and gets the full form with its offset.
    Item parcel = ModelFixture::reminder(QStringLiteral("parcel"), berlin(2026, 5, 4), true);
    Item call = ModelFixture::reminder(QStringLiteral("call"), berlin(2026, 5, 4, 14, 5));
    call.done = true;
    Item note = item(Source::notes, QStringLiteral("n1"), QStringLiteral("Tulips"));
    note.kind = QStringLiteral("note");
    note.snippet = QStringLiteral("Plant in October");
    note.unread = true;
    // The extra 0.75 seconds must vanish from the reply: 18:00:00.75 is worded as 18:00:00.
    note.modified = Date::fromSince1970(berlin(2026, 4, 30, 18, 0).since1970() + 0.75);
    seed({meeting, holiday, parcel, call, note});
    AgentDesk &agents = open();

    // QJsonObject keeps its keys sorted, so the compact text is the same on each run and can be
    // compared as one string. That also catches a field that should have been left out.
    const auto summed = [&](const Item &each) { return QString::fromUtf8(QJsonDocument(agents.summary(each)).toJson(QJsonDocument::Compact)); };
    EXPECT_EQ(summed(meeting), R"({"app":"calendar","end":"2026-05-04T10:00:00+02:00","id":"calendar:standup","in":"Work","start":"2026-05-04T09:30:00+02:00","title":"standup"})");
    EXPECT_EQ(summed(holiday), R"({"allDay":true,"app":"calendar","id":"calendar:holiday","start":"2026-05-01","title":"holiday"})");
    // An open reminder still says "done":false, whereas the calendar entries above carry no "done"
    // at all.
    EXPECT_EQ(summed(parcel), R"({"app":"reminders","done":false,"due":"2026-05-04","id":"reminders:parcel","title":"parcel"})");
    EXPECT_EQ(summed(call), R"({"app":"reminders","done":true,"due":"2026-05-04T14:05:00+02:00","id":"reminders:call","title":"call"})");
    // With no start or due date, the note is worded by its modified date. Its kind, snippet and
    // unread flag appear because they are set here.
    EXPECT_EQ(summed(note),
              R"({"app":"notes","id":"notes:n1","kind":"note","modified":"2026-04-30T18:00:00+02:00","snippet":"Plant in October","title":"Tulips","unread":true})");
}

TEST_F(AgentDeskReadTest, DateTimesAreInTheDisplayZoneWithZAtOffsetZero)
{
    AgentDesk &agents = open();
    // Noon and 30.9 seconds in UTC. The expected texts end in :30, so the fraction is cut off;
    // rounding would give :31. A January day also means winter offsets, such as +01:00 for Berlin.
    const Date winter = Date::fromSince1970(QDateTime(QDate(2026, 1, 15), QTime(12, 0, 30), QTimeZone::utc()).toSecsSinceEpoch() + 0.9);
    // London is on offset zero in January and so gets Z just as UTC does. St. John's checks an
    // offset with half an hour: 12:00:30 less 3:30 is 08:30:30. Kiritimati is 14 hours ahead,
    // which moves both texts to 16 January.
    const struct {
        const char *zone;
        const char *dateTime;
        const char *day;
    } rows[] = {
        {"Europe/Berlin", "2026-01-15T13:00:30+01:00", "2026-01-15"},
        {"Europe/London", "2026-01-15T12:00:30Z", "2026-01-15"},
        {"UTC", "2026-01-15T12:00:30Z", "2026-01-15"},
        {"America/St_Johns", "2026-01-15T08:30:30-03:30", "2026-01-15"},
        {"Pacific/Kiritimati", "2026-01-16T02:00:30+14:00", "2026-01-16"},
    };
    for (const auto &row : rows) {
        // The zone changes after the desk was opened, so the desk has to ask for it at each call;
        // a zone kept from open() would fail from the second row on.
        model->time().setZone(QString::fromLatin1(row.zone));
        EXPECT_EQ(agents.dateTime(winter), QString::fromLatin1(row.dateTime)) << row.zone;
        EXPECT_EQ(agents.dayText(winter), QString::fromLatin1(row.day)) << row.zone;
    }
}

TEST_F(AgentDeskReadTest, RepliesAreCompactSortedAndKeepSlashesAndLetters)
{
    // The keys are given out of order on both levels, zeta before alpha and b before a, to show
    // that nested objects are sorted too.
    const QJsonObject object{{QStringLiteral("zeta"), 1},
                             {QStringLiteral("alpha"), QJsonObject{{QStringLiteral("b"), true}, {QStringLiteral("a"), QStringLiteral("https://x.example/a")}}},
                             {QStringLiteral("mid"), QStringLiteral("Grüße “quoted” 🌷")}};
    EXPECT_EQ(AgentDesk::json(object), QStringLiteral(R"({"alpha":{"a":"https://x.example/a","b":true},"mid":"Grüße “quoted” 🌷","zeta":1})"));
}

TEST_F(AgentDeskReadTest, TheLimitIsAWholeNumberFromOneToFifty)
{
    // Whole numbers are pulled into the range, so -3 gives 1 and 51 gives 50. Anything that isn't
    // a whole number, such as the text "5", 2.5 or true, gives the default of 20. 1e12 doesn't fit
    // an int, so it has to be capped before it is narrowed.
    const struct {
        QJsonValue given;
        int limit;
    } rows[] = {
        {QJsonValue(QJsonValue::Undefined), 20}, {0, 1}, {-3, 1}, {7, 7}, {50, 50}, {51, 50}, {1e12, 50}, {QStringLiteral("5"), 20}, {2.5, 20}, {true, 20},
    };
    for (const auto &row : rows) {
        QJsonObject args;
        // The undefined row stands for a call that leaves the argument out, so the key isn't put
        // into the object.
        if (!row.given.isUndefined())
            args.insert(QStringLiteral("limit"), row.given);
        EXPECT_EQ(AgentDesk::limit(args), row.limit) << QJsonDocument(args).toJson().toStdString();
    }
}

TEST_F(AgentDeskReadTest, StatusListsTheConnectedAppsByTheUsersReach)
{
    // The second argument connects Reminders although no item of it is seeded, which gives a
    // connected app with a count of 0.
    seed({item(Source::notes, QStringLiteral("a")), item(Source::notes, QStringLiteral("b")), item(Source::mail, QStringLiteral("m"))},
         {Source::reminders});
    AgentDesk &agents = open();
    agents.setReach(Reach::off, Source::mail);
    agents.setReach(Reach::write, Source::reminders);
    const QJsonObject status = result(QStringLiteral("status"));
    const QJsonArray apps = status.value(QLatin1String("apps")).toArray();
    // The apps come in an order of their own, Reminders, Notes, Mail, and not in the order in
    // which the items were seeded.
    ASSERT_EQ(apps.size(), 3);
    EXPECT_EQ(apps.at(0).toObject(), (QJsonObject{{QStringLiteral("app"), QStringLiteral("reminders")}, {QStringLiteral("items"), 0},
                                                  {QStringLiteral("name"), QStringLiteral("Reminders")}, {QStringLiteral("youMay"), QStringLiteral("read and add")}}));
    EXPECT_EQ(apps.at(1).toObject(), (QJsonObject{{QStringLiteral("app"), QStringLiteral("notes")}, {QStringLiteral("items"), 2},
                                                  {QStringLiteral("name"), QStringLiteral("Notes")}, {QStringLiteral("youMay"), QStringLiteral("read")}}));
    // One mail is in the index, yet the entry has no "items": with reach off, even the count is
    // kept from the agent.
    EXPECT_EQ(apps.at(2).toObject(), (QJsonObject{{QStringLiteral("app"), QStringLiteral("mail")}, {QStringLiteral("name"), QStringLiteral("Mail")},
                                                  {QStringLiteral("youMay"), QStringLiteral("nothing (the user turned this app off for agents)")}}));
    const QJsonArray missing = status.value(QLatin1String("notConnected")).toArray();
    // Three of the thirty apps are connected, which leaves 27. Calendar comes first, and these are
    // display names, unlike the lower-case keys under "app".
    EXPECT_EQ(missing.size(), 27);
    EXPECT_EQ(missing.first().toString(), QStringLiteral("Calendar"));
    EXPECT_FALSE(missing.contains(QStringLiteral("Notes")));
    EXPECT_EQ(status.value(QLatin1String("now")).toString(), QStringLiteral("2026-05-01T09:00:00+02:00"));
    EXPECT_EQ(status.value(QLatin1String("timeZone")).toString(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(lastLine(), QStringLiteral("Looked at what Quillory holds"));
    // A read changes nothing, so its log entry has nothing to undo.
    EXPECT_EQ(agents.log().first().undo, QString());
}


TEST_F(AgentDeskReadTest, StatusFollowsEachChangeOfReachCountsAndConnectedApps)
{
    seed({item(Source::notes, QStringLiteral("a")), item(Source::notes, QStringLiteral("b"))});
    AgentDesk &agents = open();
    // The reply is pieced together from a kept part: it must read as the whole object written
    // at once, compact with sorted keys.
    auto status = [&] {
        // Calls status() directly with a fresh guard each time, because the raw text is needed;
        // result() hands back an object that has already been parsed.
        const QString text = agents.status(agents.guardNow(), QStringLiteral("Tester"));
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
        // Parsing the text and writing it again must give the same characters. A wrongly joined
        // piece, a stray space or a key out of order would make the two differ, and broken JSON
        // would come back as an empty object.
        EXPECT_EQ(text, AgentDesk::json(object));
        return object;
    };
    // Asks for a new status at each call, so the checks below see the state of that moment. If
    // Notes isn't among the connected apps it gives an empty object.
    auto notes = [&] {
        for (const QJsonValue &app : status().value(QLatin1String("apps")).toArray()) {
            if (app.toObject().value(QLatin1String("app")) == QLatin1String("notes"))
                return app.toObject();
        }
        return QJsonObject();
    };
    EXPECT_EQ(notes().value(QLatin1String("items")).toInt(), 2);

    // Turning reach off must drop the count from the reply and turning it on must bring the entry
    // back, so a kept part may not outlive a change of reach.
    agents.setReach(Reach::off, Source::notes);
    EXPECT_FALSE(notes().contains(QLatin1String("items")));
    agents.setReach(Reach::read, Source::notes);
    EXPECT_EQ(notes().value(QLatin1String("youMay")).toString(), QStringLiteral("read"));

    model->index().upsert(item(Source::notes, QStringLiteral("c")));
    // The item goes straight into the index, so the model is told to count again before the reply
    // is expected to say 3.
    model->refreshCounts();
    EXPECT_EQ(notes().value(QLatin1String("items")).toInt(), 3);

    // 61 seconds move both the minute and the second, from 09:00:00 to 09:01:01. A kept "now"
    // would show up in either place.
    clock.advance(61);
    EXPECT_EQ(status().value(QLatin1String("now")).toString(), QStringLiteral("2026-05-01T09:01:01+02:00"));
    // The same moment is now worded in UTC, two hours less than Berlin's summer time, and
    // "timeZone" must change along with it.
    model->time().setZone(QStringLiteral("UTC"));
    EXPECT_EQ(status().value(QLatin1String("now")).toString(), QStringLiteral("2026-05-01T07:01:01Z"));
    EXPECT_EQ(status().value(QLatin1String("timeZone")).toString(), QStringLiteral("UTC"));

    // With no app connected, "apps" is still there as an empty list and Notes moves over to
    // "notConnected".
    ModelSeam::setEnabled(*model, {});
    const QJsonObject none = status();
    EXPECT_TRUE(none.value(QLatin1String("apps")).toArray().isEmpty());
    EXPECT_TRUE(none.value(QLatin1String("notConnected")).toArray().contains(QStringLiteral("Notes")));

    ModelSeam::setEnabled(*model, AppModel::SourceSet(SourceInfo::allCases().cbegin(), SourceInfo::allCases().cend()));
    const QJsonObject every = status();
    EXPECT_EQ(every.value(QLatin1String("apps")).toArray().size(), SourceInfo::allCases().size());
    // Once each app is connected the key is left out altogether; it isn't sent as an empty list.
    EXPECT_FALSE(every.contains(QLatin1String("notConnected")));
}
TEST_F(AgentDeskReadTest, SearchFiltersByAppAndCountsAllItFound)
{
    // 28 items match the word: 25 numbered notes, one reminder, and the private and the locked
    // note. The last two must not be counted, which gives the 26 expected below.
    QList<Item> items;
    for (int i = 0; i < 25; ++i)
        items.append(item(Source::notes, QStringLiteral("n%1").arg(i), QStringLiteral("Tulip %1").arg(i)));
    items.append(item(Source::reminders, QStringLiteral("r"), QStringLiteral("Buy tulip bulbs")));
    Item secret = item(Source::notes, QStringLiteral("secret"), QStringLiteral("Tulip secret"));
    Item locked = item(Source::notes, QStringLiteral("locked"), QStringLiteral("Tulip locked"));
    locked.kind = QStringLiteral("locked");
    items << secret << locked;
    seed(items);
    open();
    model->index().setPrivate(secret.id, true);
    // Marking the item in the index isn't enough for the desk to hide it here: the privacy gate
    // reads the marks anew at this call.
    model->privacy().reloadPrivate();

    // The blanks and the line break around the word are trimmed, and the reply and the log give
    // the trimmed query. No limit is given, so 20 results come back while "found" still says 26.
    const QJsonObject all = result(QStringLiteral("search"), {{QStringLiteral("query"), QStringLiteral("  tulip \n")}});
    EXPECT_EQ(all.value(QLatin1String("query")).toString(), QStringLiteral("tulip"));
    EXPECT_EQ(all.value(QLatin1String("found")).toInt(), 26);
    EXPECT_EQ(all.value(QLatin1String("results")).toArray().size(), 20);
    EXPECT_EQ(lastLine(), QStringLiteral("Searched “tulip” · 26 found"));

    // App names match in any case, so "Reminders" finds its one item. An unknown name finds
    // nothing and doesn't fall back to searching all apps. An empty list, a list with something
    // other than text in it, or a bare string counts as no filter and finds all 26.
    const struct {
        QJsonValue apps;
        int found;
    } rows[] = {
        {QJsonArray{QStringLiteral("Reminders")}, 1},
        {QJsonArray{QStringLiteral("bogus")}, 0},
        {QJsonArray{}, 26},
        {QJsonArray{QStringLiteral("notes"), 4}, 26},
        {QStringLiteral("notes"), 26},
    };
    for (const auto &row : rows) {
        // The limit of 50 is above the 26 matches, so nothing is cut and the number of results
        // must equal "found" in each row.
        const QJsonObject found = result(QStringLiteral("search"), {{QStringLiteral("query"), QStringLiteral("tulip")},
                                                                    {QStringLiteral("apps"), row.apps},
                                                                    {QStringLiteral("limit"), 50}});
        EXPECT_EQ(found.value(QLatin1String("found")).toInt(), row.found) << QJsonDocument(QJsonObject{{"a", row.apps}}).toJson().toStdString();
        EXPECT_EQ(found.value(QLatin1String("results")).toArray().size(), row.found);
    }
    // A query that is empty after trimming is refused; it doesn't match everything.
    EXPECT_EQ(refusal(QStringLiteral("search"), {{QStringLiteral("query"), QStringLiteral(" \n ")}}), QStringLiteral("Give some words to search for."));
}

TEST_F(AgentDeskReadTest, GetItemReadsInFullWhatAgentsMaySeeAndNothingElse)
{
    // One character over the limit of 20,000, so the text must come back as 20,000 letters and an
    // ellipsis.
    Item mail = item(Source::mail, QStringLiteral("m1"), QStringLiteral("Lunch"), QString(20001, QLatin1Char('x')));
    // Both handles are written differently from the cards below. The address differs in case; the
    // number has the digits 49301234567, whose last ten are the 9301234567 on Bob's card, so both
    // people must be found.
    mail.handles = {QStringLiteral("ANN@example.com"), QStringLiteral("+49(30)123-4567")};
    mail.url = QStringLiteral("message://%3Cm1%3E");
    Item exact = item(Source::notes, QStringLiteral("exact"), QStringLiteral("Exact"));
    // 20,000 characters as the user sees them, each of two code points.
    exact.body = QString(20000, QLatin1Char('e')).replace(QLatin1Char('e'), QStringLiteral("e\u0301"));
    // Three ways to be out of sight: a locked kind, a private mark set further down, and an app
    // whose reach is turned off.
    Item locked = item(Source::notes, QStringLiteral("locked"), QStringLiteral("Diary"));
    locked.kind = QStringLiteral("locked");
    Item secret = item(Source::notes, QStringLiteral("secret"), QStringLiteral("Secret"));
    Item hidden = item(Source::messages, QStringLiteral("t"), QStringLiteral("Chat"));
    seed({mail, exact, locked, secret, hidden, contact(QStringLiteral("ann"), QStringLiteral("Ann"), {QStringLiteral("ann@example.com")}),
          contact(QStringLiteral("bob"), QStringLiteral("Bob"), {QStringLiteral("930-123-4567")})});
    AgentDesk &agents = open();
    model->index().setPrivate(secret.id, true);
    model->privacy().reloadPrivate();
    agents.setReach(Reach::off, Source::messages);

    const QJsonObject read = result(QStringLiteral("get_item"), {{QStringLiteral("id"), mail.id}});
    EXPECT_EQ(read.value(QLatin1String("link")).toString(), QStringLiteral("message://%3Cm1%3E"));
    // The handles are given back as the item spells them, even though matching people ignores
    // those differences.
    EXPECT_EQ(read.value(QLatin1String("phonesAndEmails")).toArray(), QJsonArray::fromStringList(mail.handles));
    EXPECT_EQ(ids(read.value(QLatin1String("people")).toArray()), (QStringList{QStringLiteral("contacts:ann"), QStringLiteral("contacts:bob")}));
    EXPECT_EQ(read.value(QLatin1String("text")).toString(), QString(20000, QLatin1Char('x')) + QStringLiteral("…"));
    EXPECT_EQ(lastLine(), QStringLiteral("Read “Lunch” in Mail"));
    // This body is 40,000 code units long and still comes back whole, so the limit counts
    // characters as seen and never splits a letter from its accent.
    EXPECT_EQ(result(QStringLiteral("get_item"), {{QStringLiteral("id"), exact.id}}).value(QLatin1String("text")).toString(), exact.body);

    // A contact's own card names no people; without Contacts for agents no item does.
    const QJsonObject card = result(QStringLiteral("get_item"), {{QStringLiteral("id"), QStringLiteral("contacts:ann")}});
    EXPECT_TRUE(card.contains(QLatin1String("phonesAndEmails")));
    EXPECT_FALSE(card.contains(QLatin1String("people")));
    // The mail itself stays readable. Just the link from its handles to contact cards goes away,
    // since that would reveal Contacts by another path.
    agents.setReach(Reach::off, Source::contacts);
    EXPECT_FALSE(result(QStringLiteral("get_item"), {{QStringLiteral("id"), mail.id}}).contains(QLatin1String("people")));

    // Locked, private, closed and unknown ids get the same answer, so an agent can't learn that a
    // hidden item exists. The last id has a blank in front: ids are compared as given and not
    // trimmed.
    for (const QString &id : {locked.id, secret.id, hidden.id, QStringLiteral("notes:none"), QStringLiteral(" notes:exact")}) {
        EXPECT_EQ(refusal(QStringLiteral("get_item"), {{QStringLiteral("id"), id}}), QStringLiteral("No item with that id.")) << id.toStdString();
        // The refused read is logged, but in words that don't name the item.
        EXPECT_EQ(lastLine(), QStringLiteral("Asked for an item it can't see"));
    }
}

TEST_F(AgentDeskReadTest, RecentGivesTheNewestAndFallsBackToTitles)
{
    Item older = item(Source::notes, QStringLiteral("older"), QStringLiteral("Older"));
    older.modified = berlin(2026, 4, 1);
    Item newer = item(Source::notes, QStringLiteral("newer"), QStringLiteral("Newer"));
    newer.modified = berlin(2026, 4, 20);
    // The two stickies have no date and are seeded with Beta first, so an answer with Alpha first
    // shows that titles decide. Mail is connected without items.
    seed({older, newer, item(Source::stickies, QStringLiteral("b"), QStringLiteral("Beta")), item(Source::stickies, QStringLiteral("a"), QStringLiteral("Alpha"))},
         {Source::mail});
    AgentDesk &agents = open();

    // The app name is taken in any case and answered as its lower-case key. The limit of 1 leaves
    // the note of 20 April and drops the one of 1 April.
    const QJsonObject notes = result(QStringLiteral("recent"), {{QStringLiteral("app"), QStringLiteral("NOTES")}, {QStringLiteral("limit"), 1}});
    EXPECT_EQ(notes.value(QLatin1String("app")).toString(), QStringLiteral("notes"));
    EXPECT_EQ(ids(notes.value(QLatin1String("results")).toArray()), QStringList{QStringLiteral("notes:newer")});
    EXPECT_EQ(lastLine(), QStringLiteral("Read the newest in Notes · 1"));
    const QJsonObject stickies = result(QStringLiteral("recent"), {{QStringLiteral("app"), QStringLiteral("stickies")}});
    EXPECT_EQ(ids(stickies.value(QLatin1String("results")).toArray()), (QStringList{QStringLiteral("stickies:a"), QStringLiteral("stickies:b")}));

    agents.setReach(Reach::off, Source::notes);
    const QString nameOne = QStringLiteral(
        "Name one app: calendar, reminders, contacts, notes, stickies, textedit, pages, numbers, keynote, preview, safari, messages, mail, calls, "
        "photos, books, voicememos, podcasts, freeform, icloud, finder, chrome, edge, firefox, word, excel, powerpoint, googledrive, onedrive, dropbox.");
    // The refusals in turn: an app that is connected but closed to agents, a known app that isn't
    // connected, an unknown name, a value that isn't text, and no value. The last three get the
    // full list of names to choose from.
    const struct {
        QJsonValue app;
        QString text;
    } rows[] = {
        {QStringLiteral("notes"), QStringLiteral("The user hasn't let agents read Notes. They can allow it in Quillory ▸ Settings ▸ Agents.")},
        {QStringLiteral("calendar"), QStringLiteral("Calendar isn't connected in Quillory.")},
        {QStringLiteral("gmail"), nameOne},
        {3, nameOne},
        {QJsonValue(QJsonValue::Undefined), nameOne},
    };
    // Remembers the length of the log, because these refusals must not add a line, unlike a
    // refused get_item.
    const qsizetype logged = agents.log().size();
    for (const auto &row : rows) {
        QJsonObject args;
        if (!row.app.isUndefined())
            args.insert(QStringLiteral("app"), row.app);
        EXPECT_EQ(refusal(QStringLiteral("recent"), args), row.text);
    }
    EXPECT_EQ(agents.log().size(), logged);
}

TEST_F(AgentDeskReadTest, AgendaReadsDayByDayInTheDisplayZone)
{
    // The overdue reminder was due on 28 April and must show up under today, 1 May. The other
    // three each belong to one later or current day and must not slip into another.
    seed({ModelFixture::event(QStringLiteral("today"), berlin(2026, 5, 1, 12, 0)),
          ModelFixture::event(QStringLiteral("monday"), berlin(2026, 5, 4, 8, 0)),
          ModelFixture::reminder(QStringLiteral("overdue"), berlin(2026, 4, 28), true),
          ModelFixture::reminder(QStringLiteral("tomorrow"), berlin(2026, 5, 2, 10, 0))});
    AgentDesk &agents = open();

    // Without arguments the agenda covers one day, today.
    const QJsonObject today = result(QStringLiteral("agenda"));
    const QJsonArray days = today.value(QLatin1String("days")).toArray();
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days.at(0).toObject().value(QLatin1String("date")).toString(), QStringLiteral("2026-05-01"));
    EXPECT_EQ(ids(days.at(0).toObject().value(QLatin1String("events")).toArray()), QStringList{QStringLiteral("calendar:today")});
    EXPECT_EQ(ids(days.at(0).toObject().value(QLatin1String("reminders")).toArray()), QStringList{QStringLiteral("reminders:overdue")});
    EXPECT_EQ(today.value(QLatin1String("timeZone")).toString(), QStringLiteral("Europe/Berlin"));
    // With both Calendar and Reminders open to agents the key is absent, so its presence alone
    // tells the agent that something was left out.
    EXPECT_FALSE(today.contains(QLatin1String("notIncluded")));
    EXPECT_EQ(lastLine(), QStringLiteral("Read the agenda for Today"));

    const QJsonObject tomorrow = result(QStringLiteral("agenda"), {{QStringLiteral("date"), QStringLiteral("TOMORROW")}});
    EXPECT_EQ(ids(tomorrow.value(QLatin1String("days")).toArray().at(0).toObject().value(QLatin1String("reminders")).toArray()),
              QStringList{QStringLiteral("reminders:tomorrow")});
    EXPECT_EQ(lastLine(), QStringLiteral("Read the agenda for Tomorrow"));

    // The date may carry a time, which is ignored: the first day is still 3 May. The 30 days asked
    // for are capped at 14, so the last day is 3 plus 13, 16 May, and Monday the 4th is at index
    // 1.
    const QJsonObject fortnight = result(QStringLiteral("agenda"), {{QStringLiteral("date"), QStringLiteral("2026-05-03 23:30")}, {QStringLiteral("days"), 30}});
    const QJsonArray fourteen = fortnight.value(QLatin1String("days")).toArray();
    ASSERT_EQ(fourteen.size(), 14);
    EXPECT_EQ(fourteen.at(0).toObject().value(QLatin1String("date")).toString(), QStringLiteral("2026-05-03"));
    EXPECT_EQ(fourteen.at(13).toObject().value(QLatin1String("date")).toString(), QStringLiteral("2026-05-16"));
    EXPECT_EQ(ids(fourteen.at(1).toObject().value(QLatin1String("events")).toArray()), QStringList{QStringLiteral("calendar:monday")});
    EXPECT_EQ(lastLine(), QStringLiteral("Read the agenda for 14 days from May 3"));

    // A closed app doesn't make the agenda fail. Its lists are empty, and "notIncluded" names it
    // so that empty isn't taken for nothing due.
    agents.setReach(Reach::off, Source::reminders);
    const QJsonObject without = result(QStringLiteral("agenda"), {{QStringLiteral("days"), 2}});
    EXPECT_EQ(without.value(QLatin1String("notIncluded")).toArray(), QJsonArray{QStringLiteral("Reminders")});
    for (const QJsonValue &day : without.value(QLatin1String("days")).toArray())
        EXPECT_TRUE(day.toObject().value(QLatin1String("reminders")).toArray().isEmpty());

    // A phrase other than the two known words, a day that doesn't exist, and a date in another
    // order are refused; none of them is guessed at or rolled over to a nearby day.
    for (const char *word : {"next week", "2026-02-30", "05/04/2026"})
        EXPECT_EQ(refusal(QStringLiteral("agenda"), {{QStringLiteral("date"), QString::fromUtf8(word)}}),
                  QStringLiteral("Give the date as today, tomorrow or YYYY-MM-DD."))
            << word;
}

TEST_F(AgentDeskReadTest, PersonFindsTheBestMatchAndEverythingWithThem)
{
    // Seeded from the weakest match to the best: "ann" is inside Joanna, at the start of Annabel,
    // and the whole of Ann. The reply must turn that order around.
    QList<Item> items{contact(QStringLiteral("joanna"), QStringLiteral("Joanna"), {QStringLiteral("jo@example.com")}),
                      contact(QStringLiteral("annabel"), QStringLiteral("Annabel"), {QStringLiteral("bel@example.com")}),
                      contact(QStringLiteral("ann"), QStringLiteral("Ann"), {QStringLiteral("+49(30)123-4567"), QStringLiteral("ann@example.com")})};
    for (int i = 0; i < 45; ++i) {
        Item message = item(Source::messages, QStringLiteral("m%1").arg(i), QStringLiteral("Message %1").arg(i));
        // The same number as on Ann's card in another spelling, with 00 for the plus sign and
        // other separators, so the messages are found by their digits.
        message.handles = {QStringLiteral("0049-30-1234567")};
        // Each message is later than the one before, which makes m44 the newest and the first
        // expected under "together".
        message.modified = berlin(2026, 4, 1).adding(i * 60.0);
        items.append(message);
    }
    seed(items);
    AgentDesk &agents = open();

    const QJsonObject found = result(QStringLiteral("person"), {{QStringLiteral("name"), QStringLiteral(" ann ")}});
    EXPECT_EQ(found.value(QLatin1String("person")).toObject().value(QLatin1String("id")).toString(), QStringLiteral("contacts:ann"));
    EXPECT_TRUE(found.value(QLatin1String("person")).toObject().contains(QLatin1String("phonesAndEmails")));
    EXPECT_EQ(ids(found.value(QLatin1String("others")).toArray()), (QStringList{QStringLiteral("contacts:annabel"), QStringLiteral("contacts:joanna")}));
    const QJsonArray together = found.value(QLatin1String("together")).toArray();
    // The list stops at 30, while the log line below counts all 45.
    ASSERT_EQ(together.size(), 30);
    EXPECT_EQ(together.first().toObject().value(QLatin1String("id")).toString(), QStringLiteral("messages:m44"));
    EXPECT_EQ(lastLine(), QStringLiteral("Looked up Ann · 45 items"));

    // "joan" matches Joanna alone, and then "others" is left out instead of being sent empty.
    EXPECT_FALSE(result(QStringLiteral("person"), {{QStringLiteral("name"), QStringLiteral("joan")}}).contains(QLatin1String("others")));
    EXPECT_EQ(refusal(QStringLiteral("person"), {{QStringLiteral("name"), QStringLiteral("Zed")}}), QStringLiteral("No one by that name."));
    // Looking for someone who isn't there is logged with the words asked for, since there is no
    // card whose name could be given.
    EXPECT_EQ(lastLine(), QStringLiteral("Looked up “Zed” · no one"));
    EXPECT_EQ(refusal(QStringLiteral("person"), {{QStringLiteral("name"), QStringLiteral("\n")}}), QStringLiteral("Give a name."));
    agents.setReach(Reach::off, Source::contacts);
    EXPECT_EQ(refusal(QStringLiteral("person"), {{QStringLiteral("name"), QStringLiteral("Ann")}}),
              QStringLiteral("The user hasn't let agents read Contacts. They can allow it in Quillory ▸ Settings ▸ Agents."));
}

TEST_F(AgentDeskReadTest, ProjectsLeaveOutPrivateOnesAndPrivateMembers)
{
    // A web address and a file path, so that the reply can be seen to give the one and hold back
    // the other.
    Item page = item(Source::safari, QStringLiteral("page"), QStringLiteral("Tiles"));
    page.url = QStringLiteral("https://tiles.example/blue");
    Item file = item(Source::textedit, QStringLiteral("file"), QStringLiteral("Quote"));
    file.url = QStringLiteral("/home/u/Quote.txt");
    Item secret = item(Source::notes, QStringLiteral("secret"), QStringLiteral("Budget"));
    seed({page, file, secret});
    open();
    // The project is made with three members before the note is marked private. The note stays a
    // member; the tools leave it out when they read.
    const Project kitchen = model->projectBook().createProject(QStringLiteral("Kitchen"), {page.id, file.id, secret.id});
    const Project hidden = model->projectBook().createProject(QStringLiteral("Secret"), {});
    model->projectBook().setProjectPrivate(hidden, true);
    model->index().setPrivate(secret.id, true);
    model->privacy().reloadPrivate();

    const QJsonArray projects = result(QStringLiteral("list_projects")).value(QLatin1String("projects")).toArray();
    // Comparing the whole list shows two things at once: the private project is absent, and
    // Kitchen counts 2 items, so the count doesn't betray the private member.
    EXPECT_EQ(projects, (QJsonArray{QJsonObject{{QStringLiteral("id"), kitchen.id}, {QStringLiteral("items"), 2}, {QStringLiteral("name"), QStringLiteral("Kitchen")}}}));
    EXPECT_EQ(lastLine(), QStringLiteral("Listed 1 project"));

    const QJsonObject read = result(QStringLiteral("get_project"), {{QStringLiteral("id"), kitchen.id}});
    EXPECT_EQ(read.value(QLatin1String("name")).toString(), QStringLiteral("Kitchen"));
    const QJsonArray items = read.value(QLatin1String("items")).toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toObject().value(QLatin1String("url")).toString(), QStringLiteral("https://tiles.example/blue"));
    // A path on the user's disk isn't handed to agents, so the file is listed without "url".
    EXPECT_FALSE(items.at(1).toObject().contains(QLatin1String("url")));
    EXPECT_EQ(lastLine(), QStringLiteral("Read project “Kitchen” · 2 items"));

    // A private project and an unknown one are refused in the same words, so the answer doesn't
    // reveal which ids exist.
    for (const QString &id : {hidden.id, QStringLiteral("project:none")})
        EXPECT_EQ(refusal(QStringLiteral("get_project"), {{QStringLiteral("id"), id}}), QStringLiteral("No project with that id."));
    // Going private takes effect on the next call, and the log then says "0 projects" where one
    // project was worded in the singular.
    model->projectBook().setProjectPrivate(kitchen, true);
    result(QStringLiteral("list_projects"));
    EXPECT_EQ(lastLine(), QStringLiteral("Listed 0 projects"));
}

TEST_F(AgentDeskReadTest, TheOrdersAreStable)
{
    Item undatedB = item(Source::notes, QStringLiteral("b"), QStringLiteral("B"));
    Item undatedA = item(Source::notes, QStringLiteral("a"), QStringLiteral("A"));
    Item due = item(Source::reminders, QStringLiteral("due"), QStringLiteral("Due"));
    due.due = berlin(2026, 5, 3);
    Item started = item(Source::calendar, QStringLiteral("start"), QStringLiteral("Start"));
    started.start = berlin(2026, 5, 2);
    started.modified = berlin(2026, 1, 1);
    // The due date of 3 May comes before the start of 2 May, and items without a date go last. B
    // stays ahead of A as given, so the sort must be stable and may not fall back to titles here.
    EXPECT_EQ(ItemFactory::ids(AgentDesk::newestFirst({undatedB, started, due, undatedA})),
              (QStringList{QStringLiteral("reminders:due"), QStringLiteral("calendar:start"), QStringLiteral("notes:b"), QStringLiteral("notes:a")}));

    const QList<Item> people{contact(QStringLiteral("1"), QStringLiteral("Joanna"), {}), contact(QStringLiteral("2"), QStringLiteral("ann"), {}),
                             contact(QStringLiteral("3"), QStringLiteral("Annabel"), {}), contact(QStringLiteral("4"), QStringLiteral("Ann"), {})};
    // Case is ignored when matching, so "Ann" and "ann" both count as the whole name and come
    // before Annabel, then Joanna. Card 4 comes before card 2, so neither the given order nor the
    // key breaks that tie.
    EXPECT_EQ(ItemFactory::ids(AgentDesk::nameMatchOrder(people, QStringLiteral("ANN"))),
              (QStringList{QStringLiteral("contacts:4"), QStringLiteral("contacts:2"), QStringLiteral("contacts:3"), QStringLiteral("contacts:1")}));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
