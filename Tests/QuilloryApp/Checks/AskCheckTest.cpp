// The Ask check in process on a scripted model: its transcript as a script reads it from
// standard output, the box's tool trace included.
#include "Checks/AskCheck.h"
#include "Fixtures/QtPrinters.h"
#include "Model/CheckEnd.h"
#include "QuilloryApp/Model/Ask/AskFixture.h"
#include "ScopedEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

using namespace AskFixture;

// Standard output goes to a file for as long as this lives: the check's lines and the box's
// trace are written there side by side.
class CapturedOutput {
public:
    // Swaps the descriptor itself, so text is caught whether it comes through stdio or is written
    // straight to the descriptor. The old target lives on as a duplicate in saved until restore()
    // puts it back.
    CapturedOutput()
    {
        // A temporary file has neither a handle nor a final name before it is opened, and both are
        // used later.
        file.open();
        // Text buffered before the capture belongs to the old output; without this flush it would
        // turn up in the file.
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        ::dup2(file.handle(), STDOUT_FILENO);
    }
    // Covers a test that leaves early. After an explicit restore() this second call does nothing.
    ~CapturedOutput() { restore(); }

    // Everything written so far, the seconds of the question lines masked.
    QString text()
    {
        // Lines may still sit in the stdio buffer, where the reader below would not see them.
        std::fflush(stdout);
        // A second open of the file has a read position of its own, so reading does not move the
        // place where the next output is written.
        QFile read(file.fileName());
        read.open(QIODevice::ReadOnly);
        QString all = QString::fromUtf8(read.readAll());
        // Matches the time only at the end of a line and with one decimal: "  [0.4s]" becomes "
        // [#s]".
        static const QRegularExpression seconds(QStringLiteral("  \\[\\d+\\.\\ds\\]\n"));
        return all.replace(seconds, QStringLiteral("  [#s]\n"));
    }
    // Can be called more than once. The tests call it before their expectations, so that gtest's
    // failure messages go to the real output and not into the file.
    void restore()
    {
        if (saved < 0)
            return;
        // The buffer must be emptied while the descriptor still points at the file, or the rest of
        // the captured text would go to the real output.
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        // Marks the output as put back, so that a later call does not close a descriptor number
        // that may be in use again.
        saved = -1;
    }

private:
    QTemporaryFile file;
    // The duplicate of the real standard output, or -1 while nothing is redirected.
    int saved = -1;
};

class AskCheckTest : public AskFixture::Test {
protected:
    void TearDown() override
    {
        // The handler set by check() refers to a local variable of that call, so it must not stay
        // behind for a later end to call.
        CheckEnd::setLeave({});
        AskFixture::Test::TearDown();
    }

    // Runs the check to its end; the status it ended with.
    std::optional<int> check()
    {
        // Filled by the leave handler, which records the status in place of ending the process.
        std::optional<int> ended;
        CheckEnd::setLeave([&](int status) { ended = status; });
        model->tasks().start([this]() -> MainTask { return AskCheck::run(*model); });
        // The clock moves by 0.05 at each look, so waits inside the check pass without anyone
        // sitting through them.
        until([&] {
            clock.advance(0.05);
            return ended.has_value();
        });
        // Still empty if until() gave up before the check ended, and then the caller's comparison
        // with 0 fails.
        return ended;
    }
};

// The same strings serve as launch arguments, in the scripted replies and in the expected lines,
// so the three places cannot drift apart.
const QString milk = QStringLiteral("remind me to buy milk");
const QString kitchen = QStringLiteral("where are my kitchen notes");
const QString rhyme = QStringLiteral("what rhymes with orange");

TEST_F(AskCheckTest, EachQuestionPrintsItsAnswerFailureCardsAndRowsWithTheTraceBeforeIt)
{
    ScopedEnv trace("ASK_TRACE", QString());
    open({QStringLiteral("--demo"), QStringLiteral("--ask"), milk, QStringLiteral("--ask"), kitchen, QStringLiteral("--ask"), QStringLiteral("  "),
          QStringLiteral("--ask"), rhyme});
    // The milk question is answered by a single reply that holds the card's values; the other two
    // questions each take a routing reply first and a streamed one after it.
    ScriptedModel::Reply card;
    card.prompt = milk;
    card.value = QJsonObject{{QStringLiteral("kind"), QStringLiteral("reminder")}, {QStringLiteral("title"), QStringLiteral("buy milk")},
                             {QStringLiteral("when"), QString()}};
    script().add(card);
    script().add(routed(kitchen, QStringLiteral("mine")));
    // The stream asks for the find tool, which gives both the traced lines and the rows checked
    // below.
    script().add(streamed(kitchen, {QStringLiteral("Here they are.")},
                          {{QStringLiteral("find"), QJsonObject{{QStringLiteral("words"), QStringLiteral("kitchen")}}}}));
    script().add(routed(rhyme, QStringLiteral("general")));
    // A stream without text that ends in an error: the transcript shows an empty "A: " line
    // followed by the failure line.
    ScriptedModel::Reply failing = streamed(rhyme, {});
    failing.error = GenerationError::Kind::rateLimited;
    script().add(failing);

    CapturedOutput output;
    const std::optional<int> status = check();
    const QString text = output.text();
    output.restore();

    EXPECT_EQ(status, 0);
    // The output ends in a newline, so the split leaves an empty last element; it is the QString()
    // that closes the last expected list.
    const QStringList lines = text.split(u'\n');
    const qsizetype tool = lines.indexOf(QStringLiteral("  tool find:"));
    const qsizetype asked = lines.indexOf(QStringLiteral("Q: ") + kitchen + QStringLiteral("  [#s]"));
    // indexOf() gives -1 for a missing line. The test must stop then, because the loop and the
    // mid() calls below would start from a wrong place.
    ASSERT_GE(tool, 0) << text.toStdString();
    // The tool's output comes indented under its name, and all of it before the question.
    EXPECT_GT(asked, tool + 1) << text.toStdString();
    for (qsizetype at = tool + 1; at < asked; ++at)
        EXPECT_TRUE(lines.at(at).startsWith(QStringLiteral("    "))) << lines.at(at).toStdString();

    // The rest, with the traced lines taken out.
    QStringList transcript = lines.mid(0, tool) + lines.mid(asked);
    // The card's title was scripted as "buy milk" and is printed as "Buy milk".
    const QStringList expected{
        QStringLiteral("ready: yes"),
        QStringLiteral("Q: ") + milk + QStringLiteral("  [#s]"),
        QStringLiteral("A: Here it is. Nothing is saved until you tap Add."),
        QStringLiteral("  card: add_reminder title=Buy milk | Reminder"),
        QStringLiteral("Q: ") + kitchen + QStringLiteral("  [#s]"),
        QStringLiteral("A: Here they are."),
    };
    ASSERT_GE(transcript.size(), expected.size()) << text.toStdString();
    EXPECT_EQ(transcript.mid(0, expected.size()), expected) << text.toStdString();
    // The kitchen items the tool found, shown under the answer.
    qsizetype at = expected.size();
    // The number of rows is left open and only has to be above zero. The loop leaves at on the
    // first line after them, where the comparison of the rest begins.
    qsizetype rows = 0;
    while (at < transcript.size() && transcript.at(at).startsWith(QStringLiteral("  row: "))) {
        EXPECT_TRUE(transcript.at(at).contains(QStringLiteral(" \u00B7 "))) << transcript.at(at).toStdString();
        ++rows;
        ++at;
    }
    EXPECT_GT(rows, 0) << text.toStdString();
    // A blank question after a real one was not sent: the earlier answer is not printed again.
    EXPECT_EQ(transcript.mid(at), (QStringList{
                                      QStringLiteral("Q:   "),
                                      QStringLiteral("  (not sent)"),
                                      QStringLiteral("Q: ") + rhyme + QStringLiteral("  [#s]"),
                                      QStringLiteral("A: "),
                                      QStringLiteral("  failed: Ask is busy. Try again in a moment."),
                                      QString(),
                                  }))
        << text.toStdString();
}

TEST_F(AskCheckTest, WithTheAssistantOffEveryQuestionIsNotSentAndNothingIsTraced)
{
    // Tracing is asked for here, so its absence from the output comes from the questions not being
    // sent.
    ScopedEnv trace("ASK_TRACE", QStringLiteral("1"));
    open({QStringLiteral("--demo"), QStringLiteral("--ask"), milk, QStringLiteral("--ask"), kitchen});
    ask().setLanguageModel(std::make_shared<UnavailableModel>(LanguageModel::Availability::off));
    CapturedOutput output;
    const std::optional<int> status = check();
    const QString text = output.text();
    output.restore();
    EXPECT_EQ(status, 0);
    // A question that was not sent has no seconds after it and no answer line.
    EXPECT_EQ(text, QStringLiteral("ready: off\nQ: ") + milk + QStringLiteral("\n  (not sent)\nQ: ") + kitchen + QStringLiteral("\n  (not sent)\n"));
    EXPECT_TRUE(ask().turns().isEmpty());
}

TEST_F(AskCheckTest, WithoutQuestionsOnlyTheReadinessIsPrintedAndOutsideADemoNothingAtAll)
{
    open({QStringLiteral("--demo")});
    ask().setLanguageModel(std::make_shared<UnavailableModel>(LanguageModel::Availability::notThisMac));
    CapturedOutput output;
    const std::optional<int> status = check();
    QString text = output.text();
    output.restore();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, QStringLiteral("ready: notThisMac\n"));

    // Replaces the handler left by check() above, whose local variable is gone by now.
    CheckEnd::setLeave([](int) {});
    open({QStringLiteral("--ask"), milk});
    CapturedOutput outside;
    // Started directly and not through check(), which would wait for an end that this run does not
    // ask for.
    model->tasks().start([this]() -> MainTask { return AskCheck::run(*model); });
    spin();
    text = outside.text();
    outside.restore();
    EXPECT_EQ(text, QString());
    EXPECT_EQ(CheckEnd::requested(), std::nullopt);
    EXPECT_TRUE(ask().turns().isEmpty());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
