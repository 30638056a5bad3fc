// What the app model's start-up, recount, imports and launch cost over the work they cannot avoid.
//
// Start-up: a demo model made until its start tasks have run (30 sources × 300 generated items,
// the 5 demo private marks), against a bare run of the same index work: open the demo index,
// replace the same items, make the state reads of start-up.
// Recount: refreshCounts over 100,000 items with 3 private people, against one grouped count of
// the items on a bare connection to the same file.
// Import: readAgain of Notes on a model whose connector hands over 1,000 or 20,000 generated
// items at once, from the call until the read has landed (the write on the model's writer
// thread, the bookkeeping, the recount), against a bare replace of the same items on an index
// of the same kind.
// Naming: the same for Messages with 2,000 contact cards in the index that half the chats'
// people have, so the naming pass is counted, against a bare replace of the items named already.
// Launch: a model with the real readers on a fixture home holding Messages, Mail, Calls and
// Safari stores at their readers' limits, from construction until every connected source's
// first import has landed, against the sum of a bare fetch and a bare replace of each of them.
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-appmodel-bench [rounds]

#include "BenchSupport.h"
#include "Support/ScratchHome.h"
#include "ModelRun.h"

#include "AgentServer/AgentDesk.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/MakeConnector.h"
#include "Defaults.h"
#include "Fixtures/CallHistoryStore.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/MailStore.h"
#include "Fixtures/MessagesStore.h"
#include "Fixtures/PlistFile.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AppModel.h"
#include "Model/DemoData.h"
#include "Model/LaunchOptions.h"
#include "Model/Naming.h"
#include "Support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Bench::fail;
using Bench::number;
using Bench::percentile;
using Bench::timed;

constexpr int perSource = 300;

Item generated(Source source, int i)
{
    Item item;
    item.id = rawValue(source) + QLatin1Char(':') + QString::number(i);
    item.source = source;
    item.title = QStringLiteral("Item %1 of %2").arg(i).arg(rawValue(source));
    item.snippet = QStringLiteral("a few words about item %1").arg(i);
    item.container = QStringLiteral("Folder %1").arg(i % 12);
    item.modified = Date{700000000.0 + i * 60};
    item.handles = {QStringLiteral("person%1@example.com").arg(i % 400), QStringLiteral("+1555%1").arg(1000000 + i % 900)};
    item.kind = QStringLiteral("note");
    return item;
}

class GeneratedDemo final : public DemoData {
public:
    QList<Item> items(Source source) const override
    {
        QList<Item> items;
        for (int i = 0; i < perSource; ++i)
            items.append(generated(source, i));
        return items;
    }
};

void bareStart(const QString &folder, const QList<QList<Item>> &items)
{
    IndexOpener::Opened opened = IndexOpener::open(folder, true);
    Index &index = *opened.index;
    for (Source source : SourceInfo::allCases()) {
        index.replace(source, items.at(int(source)));
        index.setEnabled(source, true);
    }
    index.enabledSources();
    index.dismissed();
    index.privateIDs();
    index.privateHandles();
    for (Source source : SourceInfo::allCases())
        index.count(source);
    index.projects();
    index.memberCounts();
    index.plans();
    index.pref(QStringLiteral("side.projects"));
    index.pref(QStringLiteral("side.apps"));
}

void modelStart(const QString &folder, Defaults &defaults, const std::shared_ptr<const DemoData> &demo)
{
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = folder;
    environment.demoData = demo;
    environment.makeAgents = AgentDesk::make;
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}), environment);
    QCoreApplication::processEvents();
}

// ---- Imports and launch ----

QString scratchRoot;

// The model's and the bare index are both of the kind the app keeps: encrypted, with a key.
const QByteArray indexKey(32, 'k');

// How long any one wait of the bench may take before it gives up.
constexpr std::chrono::milliseconds waitLimit = std::chrono::minutes(2);

std::string thousands(qsizetype count)
{
    std::string digits = std::to_string(count);
    for (auto at = qsizetype(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), 1, ',');
    return digits;
}

// Runs the task to its end, serving the event loop; no when it has not ended in time.
bool served(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    auto ending = [](QCoro::Task<> task, QEventLoop &loop, bool &done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
        loop.quit();
    }(std::move(task), loop, done);
    if (!done) {
        QTimer::singleShot(waitLimit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done;
}

QCoro::Task<> fetchInto(const Connector &connector, QList<Item> &items, QString &failure)
{
    try {
        items = co_await connector.fetch();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
}

// A read on the bench's own, awaited the way the model awaits it.
QList<Item> fetched(const Connector &connector)
{
    QList<Item> items;
    QString failure;
    if (!served(fetchInto(connector, items, failure)))
        fail(QStringLiteral("reading %1 did not end").arg(rawValue(connector.source())));
    if (!failure.isEmpty())
        fail(QStringLiteral("%1 could not be read: %2").arg(rawValue(connector.source()), failure));
    return items;
}

// An index file in which these sources are connected and hold these items.
void connectedIndex(const QString &path, const QHash<Source, QList<Item>> &held)
{
    Index index(path, indexKey);
    for (auto source = held.cbegin(); source != held.cend(); ++source) {
        index.replace(source.key(), source.value());
        index.setEnabled(source.key(), true);
    }
}

AppModel::Environment environmentOn(const QString &folder, Defaults &defaults)
{
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = folder + QStringLiteral("/support");
    environment.openIndex = [path = folder + QStringLiteral("/model.db")](const QString &, bool) {
        return IndexOpener::Opened{std::make_unique<Index>(path, indexKey), std::nullopt};
    };
    environment.makeAgents = AgentDesk::make;
    return environment;
}

// Model and bare times of one figure, round by round.
struct Rounds {
    QList<double> model, bare, ratios;
    void add(double m, double b)
    {
        model.append(m);
        bare.append(b);
        ratios.append(m / b);
    }
};

// readAgain of one source on a model over an index where the fed sources are connected
// already, against a bare replace of bareItems on an index of the same kind.
Rounds readAgainRounds(const QString &folder, Defaults &defaults, Source source, const QHash<Source, QList<Item>> &feeds,
                       const QList<Item> &bareItems, int rounds)
{
    QDir().mkpath(folder);
    connectedIndex(folder + QStringLiteral("/model.db"), feeds);
    connectedIndex(folder + QStringLiteral("/bare.db"), {{source, bareItems}});

    AppModel::Environment environment = environmentOn(folder, defaults);
    environment.makeConnector = [&feeds](Source fed, EventStore *) { return std::make_unique<Bench::ReadyConnector>(fed, feeds.value(fed)); };
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}), environment);
    if (!Bench::landed(model, waitLimit))
        fail(QStringLiteral("the first imports of %1 did not land").arg(rawValue(source)));

    Index bare(folder + QStringLiteral("/bare.db"), indexKey);
    Rounds result;
    for (int round = 0; round < rounds; ++round) {
        const double m = timed([&] {
            if (!served(model.readAgain(source)))
                fail(QStringLiteral("reading %1 again did not end").arg(rawValue(source)));
        });
        const double b = timed([&] { bare.replace(source, bareItems); });
        result.add(m, b);
    }
    if (model.problem())
        fail(QStringLiteral("reading %1 reported: %2").arg(rawValue(source), *model.problem()));
    // The figure counts only when the model wrote what the bare replace wrote, names included.
    QHash<QString, QString> titles;
    for (const Item &item : bareItems)
        titles.insert(item.id, item.title);
    const QList<Item> stored = model.index().all(source);
    if (stored.size() != bareItems.size()
        || std::any_of(stored.cbegin(), stored.cend(), [&](const Item &item) { return titles.value(item.id) != item.title; }))
        fail(QStringLiteral("the model did not write the items of %1 as the bare replace did").arg(rawValue(source)));
    return result;
}

void print(const std::string &what, const char *bareName, const Rounds &rounds, int decimals = 2)
{
    std::printf("%s: model %s ms, %s %s ms, ratio %s (medians of %lld)\n", what.c_str(),
                number(percentile(rounds.model, 0.5), 1).c_str(), bareName, number(percentile(rounds.bare, 0.5), 1).c_str(),
                number(percentile(rounds.ratios, 0.5), decimals).c_str(), static_cast<long long>(rounds.ratios.size()));
}

constexpr int contactCards = 2000;

// A contact card as the Contacts reader gives it: a name, a number and an address.
Item card(int i)
{
    Item item;
    item.id = QStringLiteral("contacts:card%1").arg(i);
    item.source = Source::contacts;
    item.title = QStringLiteral("Given%1 Family%1").arg(i);
    item.handles = {QStringLiteral("+1555%1").arg(2000000 + i), QStringLiteral("given%1@example.com").arg(i)};
    item.kind = QStringLiteral("person");
    return item;
}

// A chat as the Messages reader gives it: no title unless the chat was named, its people's
// handles, the newest lines; every other person has a card, every fifth chat is a group.
Item chat(int i)
{
    const auto person = [](int n) {
        return n % 2 == 0 ? QStringLiteral("+1555%1").arg(2000000 + n / 2 % contactCards)
                          : QStringLiteral("+1666%1").arg(1000000 + n);
    };
    Item item;
    item.id = QStringLiteral("messages:chat%1").arg(i);
    item.source = Source::messages;
    item.container = QStringLiteral("iMessage");
    item.modified = Date{700000000.0 + i * 60};
    if (i % 5 == 0) {
        item.kind = QStringLiteral("group");
        item.handles = {person(i), person(i + 1), person(i + 2)};
        item.body = item.handles[0] + QStringLiteral(": see you at six\n") + item.handles[1] +
                    QStringLiteral(": I'll bring the map\nYou: good\n") + item.handles[2] + QStringLiteral(": on my way");
        item.snippet = item.handles[2] + QStringLiteral(": on my way");
        if (i % 10 == 0)
            item.title = QStringLiteral("Trip %1").arg(i);
    } else {
        item.kind = QStringLiteral("chat");
        item.handles = {person(i)};
        item.body = QStringLiteral("Are we still on for Thursday?\nYou: yes, at noon");
        item.snippet = QStringLiteral("You: yes, at noon");
    }
    return item;
}

// The launch figure's home: the four disk sources' stores, each at its reader's limit.
struct LaunchHome {
    static constexpr int chats = 250;
    static constexpr int mails = 300;
    static constexpr int calls = 300;
    static constexpr int bookmarks = 600;
    static inline const QList<Source> sources{Source::messages, Source::mail, Source::calls, Source::safari};

    Fixtures::HomeTree home;

    LaunchHome()
    {
        const Date now = Date::now();
        Fixtures::MessagesStore messages;
        for (int i = 0; i < chats; ++i) {
            const bool group = i % 5 == 0;
            const qint64 chat = messages.chat(QStringLiteral("+1555300%1").arg(1000 + i),
                                              group ? QStringLiteral("Group %1").arg(i) : QString(), group ? 43 : 45);
            const qint64 handle = messages.handle(QStringLiteral("+1555300%1").arg(1000 + i));
            messages.member(chat, handle);
            for (int line = 0; line < 4; ++line) {
                messages.message(chat, {.text = QStringLiteral("line %1 of chat %2").arg(line).arg(i),
                                        .date = now.adding(-(i * 600.0 + line * 60)),
                                        .fromMe = line % 2 == 1,
                                        .read = line != 0,
                                        .handle = line % 2 == 1 ? 0 : handle});
            }
        }

        Fixtures::MailStore mail;
        const qint64 inbox = mail.mailbox(QStringLiteral("imap://6A1F7E4B-9C2D-4E8A-B1F3-0D5C7A9E2B41/INBOX"));
        for (int i = 0; i < mails; ++i) {
            mail.message({.subject = QStringLiteral("Report %1").arg(i),
                          .address = QStringLiteral("sender%1@example.com").arg(i % 40),
                          .sender = QStringLiteral("Sender %1").arg(i % 40),
                          .received = now.adding(-3600.0 * i),
                          .mailbox = inbox,
                          .read = i % 3 != 0,
                          .summary = QStringLiteral("the figures of week %1 and what they mean").arg(i),
                          .messageID = QStringLiteral("m%1@example.com").arg(i)});
        }

        Fixtures::CallHistoryStore history;
        for (int i = 0; i < calls; ++i) {
            history.call({.address = QStringLiteral("+1555400%1").arg(1000 + i),
                          .date = now.seconds - 3000.0 * i,
                          .duration = double(i % 7 * 60),
                          .originated = i % 2 == 0,
                          .answered = i % 4 != 3});
        }

        QVariantList links;
        for (int i = 0; i < bookmarks; ++i) {
            links << QVariantMap{{QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeLeaf")},
                                 {QStringLiteral("URLString"), QStringLiteral("https://site%1.example/page").arg(i)},
                                 {QStringLiteral("URIDictionary"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Site %1").arg(i)}}},
                                 {QStringLiteral("WebBookmarkUUID"), QStringLiteral("B%1").arg(i)}};
        }
        const QVariantMap bar{{QStringLiteral("Title"), QStringLiteral("BookmarksBar")},
                              {QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeList")},
                              {QStringLiteral("Children"), links}};
        Fixtures::plistFile(DiskAccess::lib(QStringLiteral("Safari/Bookmarks.plist")),
                            QVariantMap{{QStringLiteral("WebBookmarkType"), QStringLiteral("WebBookmarkTypeList")},
                                        {QStringLiteral("Children"), QVariantList{bar}}});
    }

    static qsizetype expected(Source source)
    {
        switch (source) {
        case Source::messages: return chats;
        case Source::mail: return mails;
        case Source::calls: return calls;
        default: return bookmarks;
        }
    }
};

// Launch with the real readers until the last first import lands, against the bare fetch and
// replace of each connected source.
Rounds launchRounds(const QString &folder, Defaults &defaults, int rounds)
{
    QDir().mkpath(folder);
    // Both indexes start where a relaunch starts: connected, holding the last read.
    QHash<Source, QList<Item>> held;
    for (Source source : LaunchHome::sources) {
        const QList<Item> items = fetched(*makeConnector(source));
        if (items.size() != LaunchHome::expected(source))
            fail(QStringLiteral("the fixture store of %1 gave %2 items").arg(rawValue(source)).arg(items.size()));
        held.insert(source, items);
    }
    connectedIndex(folder + QStringLiteral("/model.db"), held);
    connectedIndex(folder + QStringLiteral("/bare.db"), held);
    Index bare(folder + QStringLiteral("/bare.db"), indexKey);

    Rounds result;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<AppModel> model;
        const double m = timed([&] {
            model = std::make_unique<AppModel>(LaunchOptions::parse({QStringLiteral("quillory")}), environmentOn(folder, defaults));
            if (!Bench::landed(*model, waitLimit))
                fail(QStringLiteral("the first imports did not land: %1").arg(model->problem().value_or(QString())));
        });
        if (model->problem())
            fail(QStringLiteral("the launch reported: %1").arg(*model->problem()));
        model.reset();

        double b = 0;
        for (Source source : LaunchHome::sources) {
            const std::unique_ptr<Connector> reader = makeConnector(source);
            QList<Item> items;
            b += timed([&] { items = fetched(*reader); });
            b += timed([&] { bare.replace(source, items); });
        }
        result.add(m, b);
    }
    return result;
}

} // namespace

// The fixture stores live under the scratch folder of the run.
QString TestMain::scratch()
{
    return scratchRoot;
}

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    scratchRoot = scratch.path();
    pointHomeInto(scratchRoot);
    QCoreApplication app(argc, argv);
    const int rounds = Bench::positiveArgument(argc, argv, 1, 7, "rounds");
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));

    const auto demo = std::make_shared<const GeneratedDemo>();
    QList<QList<Item>> items;
    for (Source source : SourceInfo::allCases())
        items.append(demo->items(source));

    QList<double> model, bare, ratios;
    for (int round = 0; round < rounds; ++round) {
        const double m = timed([&] { modelStart(scratch.filePath(QStringLiteral("model")), defaults, demo); });
        const double b = timed([&] { bareStart(scratch.filePath(QStringLiteral("bare")), items); });
        model.append(m);
        bare.append(b);
        ratios.append(m / b);
    }
    std::printf("demo start-up, 30 sources x %d items: model %s ms, bare index work %s ms, ratio %s (medians of %d)\n",
                perSource, number(percentile(model, 0.5), 1).c_str(), number(percentile(bare, 0.5), 1).c_str(),
                number(percentile(ratios, 0.5), 2).c_str(), rounds);

    // The recount over a large index with three private people.
    const QString path = scratch.filePath(QStringLiteral("large.db"));
    const QByteArray key(32, 'k');
    {
        Index index(path, key);
        const QList<Source> sources{Source::notes, Source::messages, Source::mail, Source::contacts, Source::calls};
        for (Source source : sources) {
            QList<Item> batch;
            for (int i = 0; i < 20000; ++i)
                batch.append(generated(source, i));
            index.replace(source, batch);
        }
        for (const char *person : {"contacts:1", "contacts:2", "contacts:3"})
            index.setPrivate(QLatin1String(person), true);
    }
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("large"));
    environment.openIndex = [&](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, key), std::nullopt}; };
    AppModel counted(LaunchOptions::parse({QStringLiteral("quillory")}), environment);

    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray pragma = "PRAGMA key = \"x'" + key.toHex() + "'\";";
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    QList<double> recount, grouped, recountRatios;
    for (int round = 0; round < rounds; ++round) {
        const double r = timed([&] { counted.refreshCounts(); });
        const double g = timed([&] {
            sqlite3_exec(db, "SELECT source, count(*) FROM items GROUP BY source", [](void *, int, char **, char **) { return 0; },
                         nullptr, nullptr);
        });
        recount.append(r);
        grouped.append(g);
        recountRatios.append(r / g);
    }
    sqlite3_close_v2(db);
    std::printf("refreshCounts, 100,000 items, 3 private people: %s ms, one grouped count %s ms, ratio %s (medians of %d)\n",
                number(percentile(recount, 0.5), 1).c_str(), number(percentile(grouped, 0.5), 1).c_str(), number(percentile(recountRatios, 0.5), 1).c_str(),
                rounds);

    // Imports through the public readAgain, from a reader whose items are ready at once.
    for (const int size : {1000, 20000}) {
        QList<Item> notes;
        for (int i = 0; i < size; ++i)
            notes.append(generated(Source::notes, i));
        const Rounds read = readAgainRounds(scratch.filePath(QStringLiteral("notes-%1").arg(size)), defaults, Source::notes,
                                            {{Source::notes, notes}}, notes, rounds);
        print("readAgain notes, " + thousands(size) + " items", "bare replace", read);
    }

    QList<Item> cards;
    for (int i = 0; i < contactCards; ++i)
        cards.append(card(i));
    for (const int size : {1000, 20000}) {
        QList<Item> chats;
        for (int i = 0; i < size; ++i)
            chats.append(chat(i));
        const QList<Item> named = Naming::apply(chats, Naming::book(cards));
        const Rounds read = readAgainRounds(scratch.filePath(QStringLiteral("messages-%1").arg(size)), defaults, Source::messages,
                                            {{Source::contacts, cards}, {Source::messages, chats}}, named, rounds);
        print("readAgain messages, " + thousands(size) + " chats named from " + thousands(contactCards) + " contact cards",
              "bare replace of the named items", read);
    }

    {
        const LaunchHome home;
        const Rounds launch = launchRounds(scratch.filePath(QStringLiteral("launch")), defaults, rounds);
        print("launch on a fixture home, Messages " + thousands(LaunchHome::chats) + ", Mail " + thousands(LaunchHome::mails) +
                  ", Calls " + thousands(LaunchHome::calls) + ", Safari " + thousands(LaunchHome::bookmarks) +
                  " items, until the last first import lands",
              "bare fetches and replaces", launch);
    }
    return 0;
}
