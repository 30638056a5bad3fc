/*
 * Drives board creation from end to end: a shell script plays the shortcuts program, receives the
 * title as JSON, and writes an answer that is parsed into a board and remembered by its
 * identifier. Without a usable answer the store is consulted instead. Tests that run a tool build
 * a FreeformHome first and then point it at their script. Remembered titles live in Defaults and
 * the exchange files in TempFolder, so several tests look at both after a run.
 */
#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformStore.h"
#include "Connectors/ReadError.h"
#include "Connectors/TempFolder.h"
#include "Defaults.h"
#include "Fixtures/FreeformHome.h"
#include "Fixtures/Programs.h"
#include "ShareServices.h"
#include "TestLoop.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using FreeformPack::Board;

namespace {

// Whatever is still listed after a run is a leftover, so callers expect an empty list whether the
// run succeeded or failed.
QStringList runFiles()
{
    return QDir(TempFolder::ensurePath()).entryList({QStringLiteral("freeform-*.json"), QStringLiteral("freeform-*.txt")}, QDir::Files);
}

// The built tool run as the helper, and then whatever the shell lines do.
QString wrapped(const QString &name, const QString &after)
{
    // A failing tool ends the script with status 1 before the extra lines can hide the failure.
    // Both values go into one arg call, so a %1 inside the extra lines would not be filled in a
    // second time.
    return Fixtures::shellTool(name, QStringLiteral("'%1' \"$@\" || exit 1\n%2").arg(Fixtures::shortcutsTool(), after));
}

} // namespace

TEST(FreeformBoards, ParseReadsLinkTabNameLines)
{
    const QString upper = QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
    const QString link = QStringLiteral("freeform://board?id=") + upper.toLower();
    // The first tab splits link from title and both sides are trimmed, so a second tab stays
    // inside the title, as in "Trip \tplan". A link without a title gives no board, while a line
    // without a tab, or with nothing before it, is a title without a link. Blank lines are
    // skipped, and carriage return, form feed, vertical tab, U+0085 and U+2028 end a line just as
    // a newline does.
    const struct {
        QString text;
        QList<Board> boards;
    } cases[] = {
        {link + QStringLiteral("\tTrip\n"), {Board{link, QStringLiteral("Trip")}}},
        {QStringLiteral("  ") + link + QStringLiteral(" \t Trip \tplan \n"), {Board{link, QStringLiteral("Trip \tplan")}}},
        {link + QStringLiteral("\n"), {}},
        {QStringLiteral("Just a name"), {Board{std::nullopt, QStringLiteral("Just a name")}}},
        {QStringLiteral("\tOnly title"), {Board{std::nullopt, QStringLiteral("Only title")}}},
        {QStringLiteral("\n   \n\t \r\nA\rB\r\nC\u2028D\u0085E\fF\vG"),
         {Board{std::nullopt, QStringLiteral("A")}, Board{std::nullopt, QStringLiteral("B")}, Board{std::nullopt, QStringLiteral("C")},
          Board{std::nullopt, QStringLiteral("D")}, Board{std::nullopt, QStringLiteral("E")}, Board{std::nullopt, QStringLiteral("F")},
          Board{std::nullopt, QStringLiteral("G")}}},
        {QStringLiteral("Notes: see page 2"), {Board{std::nullopt, QStringLiteral("Notes: see page 2")}}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FreeformPack::parse(c.text), c.boards) << c.text.toStdString();

    // The link holds the identifier in lower case, but id() must give upper case to match the keys
    // used for the store and the remembered titles.
    EXPECT_EQ(FreeformPack::parse(link + QStringLiteral("\tTrip")).first().id(), upper);
    EXPECT_EQ((Board{QStringLiteral("https://example.com/x"), QStringLiteral("T")}.id()), std::nullopt);
    EXPECT_EQ((Board{std::nullopt, QStringLiteral("T")}.id()), std::nullopt);
    // Building a link keeps the case it is given; only reading the identifier back changes it.
    EXPECT_EQ(FreeformPack::link(QStringLiteral("abc-Def")), QStringLiteral("freeform://board?id=abc-Def"));
}

TEST(FreeformBoards, CreateRemembersTheUpperCaseBoardIdentifier)
{
    Fixtures::FreeformHome home;
    home.installHelper();
    const std::optional<Board> board = TestLoop::awaitTask(FreeformPack::create(QStringLiteral("Trip")));
    ASSERT_TRUE(board);
    // The identifier is read from the store and not from the answer, so the checks below prove
    // that store, returned board and remembered title agree on one key.
    const QList<QString> stored = FreeformPack::info().keys();
    ASSERT_EQ(stored.size(), 1);
    const QString id = stored.first();
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(*board, (Board{FreeformPack::link(id), QStringLiteral("Trip")}));
    EXPECT_EQ(FreeformPack::names(), (QHash<QString, QString>{{id, QStringLiteral("Trip")}}));
    EXPECT_TRUE(runFiles().isEmpty());

    // A second board keeps the first title.
    const std::optional<Board> second = TestLoop::awaitTask(FreeformPack::create(QStringLiteral("Garden")));
    // Both optionals are checked here because the lookup below dereferences the identifier.
    ASSERT_TRUE(second && second->id());
    EXPECT_EQ(FreeformPack::names().size(), 2);
    EXPECT_EQ(FreeformPack::names().value(*second->id()), QStringLiteral("Garden"));
}

TEST(FreeformBoards, CreateFallsBackOnTheOneFreshBoardInTheStore)
{
    Fixtures::FreeformHome home;
    home.installHelper();

    // The helper made a board but wrote no answer: the store names it.
    home.useTool(wrapped(QStringLiteral("silent"), QStringLiteral("[ \"$1\" = run ] && : > \"$6\"; exit 0")));
    // The script empties the answer at $6 after a real run has added the board, and its final exit
    // 0 keeps the run from counting as failed.
    std::optional<Board> board = TestLoop::awaitTask(FreeformPack::create(QStringLiteral("Plan")));
    ASSERT_TRUE(board);
    const QString id = FreeformPack::info().keys().first();
    EXPECT_EQ(*board, (Board{FreeformPack::link(id), QStringLiteral("Plan")}));
    EXPECT_EQ(FreeformPack::names().value(id), QStringLiteral("Plan"));

    // Two fresh boards and no answer: nothing can be told apart, nothing is remembered.
    home.useTool(wrapped(QStringLiteral("twice"), QStringLiteral("'%1' \"$@\"; : > \"$6\"").arg(Fixtures::shortcutsTool())));
    // The wrapper runs the tool once and the extra line runs it again, so one create adds two
    // boards. The Plan board from before does not count as fresh.
    EXPECT_EQ(TestLoop::awaitTask(FreeformPack::create(QStringLiteral("Twice"))), std::nullopt);
    EXPECT_EQ(FreeformPack::names().size(), 1);

    // A bare name and no fresh board: the board as printed, not remembered.
    home.useTool(Fixtures::shellTool(QStringLiteral("name-only"), QStringLiteral("printf 'Printed name' > \"$6\"")));
    // The printed name wins over the requested one. Without a link or a fresh board there is no
    // identifier to remember a title under, and the boards made earlier in this test must not be
    // picked up.
    EXPECT_EQ(TestLoop::awaitTask(FreeformPack::create(QStringLiteral("Asked"))), (Board{std::nullopt, QStringLiteral("Printed name")}));
    EXPECT_EQ(FreeformPack::names().size(), 1);
    EXPECT_TRUE(runFiles().isEmpty());
}

TEST(FreeformBoards, RunPassesTheInputAndCleansUpAfterAFailure)
{
    Fixtures::FreeformHome home;
    const QString copy = home.tree.path(QStringLiteral("input.json"));
    // The input is copied because run deletes its own files. The echo writes to standard output,
    // which must not show up in the result: the answer is what the script leaves at $6.
    home.useTool(Fixtures::shellTool(QStringLiteral("echoing"), QStringLiteral("cp \"$4\" '%1'; printf 'answer\\n' > \"$6\"; echo \"$2|$7|$8\"").arg(copy)));
    // The trailing newline survives, so run returns the text as written and leaves trimming to
    // parse.
    EXPECT_EQ(TestLoop::awaitTask(FreeformPack::run({{QStringLiteral("title"), QStringLiteral("A \"quoted\" title")}})), QStringLiteral("answer\n"));
    QFile input(copy);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    EXPECT_EQ(input.readAll(), QByteArray(R"({"title":"A \"quoted\" title"})"));
    EXPECT_TRUE(runFiles().isEmpty());

    // The helper is not installed: the tool's own error, and no file left behind.
    home.useTool(Fixtures::shortcutsTool());
    try {
        TestLoop::awaitTask(FreeformPack::create(QStringLiteral("Trip")));
        ADD_FAILURE() << "no failure";
    } catch (const ReadError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("There is no shortcut named \"Quillory for Freeform\"."));
    }
    EXPECT_TRUE(runFiles().isEmpty());
    // A title is remembered only after a run that worked.
    EXPECT_TRUE(FreeformPack::names().isEmpty());

    // Output that is not UTF-8 reads as no answer.
    home.useTool(Fixtures::shellTool(QStringLiteral("binary"), QStringLiteral("printf '\\377\\376' > \"$6\"")));
    EXPECT_EQ(TestLoop::awaitTask(FreeformPack::run({})), QString());
    EXPECT_TRUE(runFiles().isEmpty());
}

TEST(FreeformBoards, RememberedNames)
{
    Fixtures::FreeformHome home;
    FreeformPack::remember(QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"), QStringLiteral("Trip"));
    FreeformPack::remember(QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D"), QStringLiteral("Trip 2"));
    // Identifiers are upper-cased on the way in, so both spellings share one entry and the later
    // title replaces the earlier.
    EXPECT_EQ(FreeformPack::names(), (QHash<QString, QString>{{QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D"), QStringLiteral("Trip 2")}}));

    // A value of the wrong kind: nothing remembered reads back, and the next entry starts afresh.
    Defaults::standard().set(FreeformPack::namesKey, QVariantMap{{QStringLiteral("A"), QStringLiteral("x")}, {QStringLiteral("B"), qint64(2)}});
    // One number among the values spoils the whole map: the well-formed entry A is not returned
    // either.
    EXPECT_TRUE(FreeformPack::names().isEmpty());
    FreeformPack::remember(QStringLiteral("c"), QStringLiteral("Cee"));
    EXPECT_EQ(FreeformPack::names(), (QHash<QString, QString>{{QStringLiteral("C"), QStringLiteral("Cee")}}));

    // Overlapping remembers lose nothing.
    Defaults::standard().remove(FreeformPack::namesKey);
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        // The counter is captured by value, since the loop changes it while the thread may still
        // be starting.
        threads << QThread::create([t] {
            for (int i = 0; i < 10; ++i)
                FreeformPack::remember(QStringLiteral("B%1-%2").arg(t).arg(i), QStringLiteral("title"));
        });
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Deleting a QThread that is still running aborts the program, so each one is waited for
        // first.
        thread->wait();
        delete thread;
    }
    // Four threads with ten distinct identifiers each make 40. If remember read and wrote the map
    // without holding others off, one thread could overwrite another's entry and the count would
    // drop.
    EXPECT_EQ(FreeformPack::names().size(), 40);
}

TEST(FreeformBoards, ShareOffersTheLinkToFreeformsExtension)
{
    const QUrl link(QStringLiteral("https://example.com/page"));
    RecordingShareServices none;
    {
        ScopedShareServices scoped(none);
        EXPECT_FALSE(FreeformPack::share(link));
    }
    RecordingShareServices refusing;
    // The service exists but declines the link, which must give the same false as no service at
    // all, with nothing handed over.
    refusing.add(FreeformPack::shareService, [](const QVariantList &) { return false; });
    {
        ScopedShareServices scoped(refusing);
        EXPECT_FALSE(FreeformPack::share(link));
        EXPECT_TRUE(refusing.handed().isEmpty());
    }
    RecordingShareServices freeform;
    freeform.add(FreeformPack::shareService);
    {
        ScopedShareServices scoped(freeform);
        EXPECT_TRUE(FreeformPack::share(link));
        // The link arrives once and as a QUrl inside the QVariant, not as text.
        EXPECT_EQ(freeform.handed(), (QList<RecordingShareServices::Handed>{{FreeformPack::shareService, {QVariant(link)}}}));
    }
}
} // namespace QUILLORY_UNITY_ID
