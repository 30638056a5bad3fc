// The add line as the user types and as Ask answers: Home's line and the conversation view
// against the model work underneath them.
//
// 1. Forty keys typed into Home's line, offscreen, one key event at a time with the paints it
//    leaves (the line, its look, route row and buttons follow each key), against the same keys
//    typed into a plain frameless text field of the same size and font, a key into each in turn
//    and each with the focus: what any field costs per key before the line does anything. The
//    goal is a ratio of at most 2. AppModel::plan and AddLine::asking of each prefix alone are
//    timed too: the model's share of a key.
// 2. A 4,000-character answer arriving in 400 snapshots into a shown conversation of 12 turns,
//    against the same snapshots given to the Ask box with no view watching, and against the
//    answer of each snapshot made into rich text and laid out once in a document of its own at
//    the width the view gives it: the least a view that shows the answer must do.
// 3. An answer that quotes a 64 KB title, streamed a word a snapshot into a shown conversation
//    as the model's stream gives it (each snapshot the whole text so far): once a plain long
//    title, once a title full of marks that never pair. The process CPU time of each whole
//    stream is printed; the goal is under 1 s each.
// Median and p95 per key or snapshot are printed with the ratio of the medians; the goal is a
// ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-addline-bench

#include "BenchSupport.h"
#include "Support/ScratchHome.h"

#include "AgentServer/AgentDesk.h"
#include "Defaults.h"
#include "Demo/Demo.h"
#include "EventStore.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/LaunchOptions.h"
#include "Views/AddLine/HomeBar.h"
#include "Views/AddLine/LineField.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Ask/AnswerText.h"
#include "Views/Ask/MarkdownReader.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/PixelFont.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>

#include <cstdio>
#include <ctime>

namespace {

using Bench::fail;
using Bench::number;

void report(const char *what, const char *unit, const QList<double> &times)
{
    std::printf("%s: median %s ms, p95 %s ms over %lld %s\n", what, number(Bench::percentile(times, 0.5), 3).c_str(),
                number(Bench::percentile(times, 0.95), 3).c_str(), static_cast<long long>(times.size()), unit);
}

void ratio(const QList<double> &view, const QList<double> &bare)
{
    std::printf("view/bare ratio of medians: %s (target at most 2)\n",
                number(Bench::percentile(view, 0.5) / Bench::percentile(bare, 0.5), 2).c_str());
}

void type(QWidget &field, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&field, &release);
}

AskBox::Turn turn(int number)
{
    AskBox::Turn made;
    made.id = QUuid::createUuid();
    made.question = QStringLiteral("What did Ana say about the trip, part %1?").arg(number);
    made.answer = QStringLiteral("Ana said **the trip** is on for *Friday*, leaving at `8:15`, and asked you to bring the map. ")
                      .repeated(3);
    return made;
}

// A title of at least 64 KB made of `words` over and over.
QString title(const QString &words)
{
    QString made;
    while (made.size() < 64 * 1024)
        made += words;
    return made;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("support"));
    const QString path = scratch.filePath(QStringLiteral("index.db"));
    environment.openIndex = [&path](const QString &, bool) { return IndexOpener::Opened{std::make_unique<Index>(path, std::nullopt), std::nullopt}; };
    environment.makeStore = [events = scratch.filePath(QStringLiteral("events.sqlite"))] { return std::make_unique<LinuxEventStore>(events); };
    environment.makeAgents = AgentDesk::make;
    environment.demoData = std::make_shared<const Demo>();
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}), environment);
    app.processEvents();

    // 1. Keys typed into Home's line and into a plain field, both shown, a key into each in turn
    //    so that a busy machine weighs on both alike.
    const QString typed = QStringLiteral("Lunch with Ana on Friday at noon, bring map");
    if (typed.size() < 40)
        fail(QStringLiteral("the typed line is shorter than 40 keys"));
    QList<double> keyTimes;
    QList<double> fieldTimes;
    QList<double> planTimes;
    {
        HomeBar bar(ModelParts::sharedLine(model));
        bar.resize(900, bar.sizeHint().height());
        bar.show();
        QLineEdit field;
        field.setFrame(false);
        field.setFont(pixelFont(15.5));
        field.resize(900, 40);
        field.show();
        Bench::settle();
        for (int round = 0; round < 5; ++round) {
            model.bar().setText(QString());
            field.clear();
            Bench::settle();
            for (qsizetype i = 0; i < 40; ++i) {
                // Each field takes its key as the user's would: in the active window, with the
                // focus, its focus change drawn before the key.
                bar.activateWindow();
                bar.field()->setFocus();
                Bench::settle();
                keyTimes.append(Bench::timed([&] {
                    type(*bar.field(), typed.at(i));
                    Bench::settle();
                }));
                field.activateWindow();
                field.setFocus();
                Bench::settle();
                fieldTimes.append(Bench::timed([&] {
                    type(field, typed.at(i));
                    Bench::settle();
                }));
                AddLine alone;
                alone.setText(typed.left(i + 1));
                planTimes.append(Bench::timed([&] {
                    (void)model.plan(alone.text(), alone.preset());
                    (void)alone.asking(model.ask(), model.ask().offered());
                }));
            }
        }
        if (model.bar().text() != typed.left(40) || field.text() != typed.left(40))
            fail(QStringLiteral("a field did not take the keys: ") + model.bar().text());
        model.bar().setText(QString());
    }
    std::printf("40 keys, 5 rounds\n");
    report("Home's line (key, line, look and route row)", "keys", keyTimes);
    report("a plain text field", "keys", fieldTimes);
    std::printf("line/plain field ratio of medians: %s (target at most 2)\n",
                number(Bench::percentile(keyTimes, 0.5) / Bench::percentile(fieldTimes, 0.5), 2).c_str());
    report("AppModel::plan and AddLine::asking per prefix", "keys", planTimes);
    std::printf("line/(plain field + plan) ratio of medians: %s\n",
                number(Bench::percentile(keyTimes, 0.5) /
                           (Bench::percentile(fieldTimes, 0.5) + Bench::percentile(planTimes, 0.5)), 2).c_str());

    // 2. A streamed answer into a shown conversation of 12 turns.
    QList<AskBox::Turn> turns;
    for (int i = 0; i < 11; ++i)
        turns.append(turn(i));
    turns.append(turn(11));
    turns.last().answer.clear();
    const QString answer = QStringLiteral("The trip to Lisbon: Ana booked the *10:40* train, Ben brings **the map**. ")
                               .repeated(60)
                               .left(4000);
    const auto stream = [&](QList<double> &times) {
        model.ask().setTurns(turns);
        app.processEvents();
        QList<AskBox::Turn> snapshot = turns;
        for (int i = 1; i <= 400; ++i) {
            snapshot.last().answer = answer.left(i * 10);
            times.append(Bench::timed([&] {
                model.ask().setTurns(snapshot);
                app.processEvents();
            }));
        }
    };
    QList<double> viewTimes;
    QList<double> boxTimes;
    int answerWidth = 0;
    {
        HomeConversation view(model.ask(), ModelParts::rows(model), false, 460);
        view.resize(720, 520);
        view.show();
        app.processEvents();
        stream(viewTimes);
        if (const QList<AnswerText *> answers = view.findChildren<AnswerText *>(QStringLiteral("answer")); !answers.isEmpty())
            answerWidth = answers.last()->width();
    }
    if (answerWidth <= 0)
        fail(QStringLiteral("the conversation showed no answer"));
    model.ask().setTurns({});
    stream(boxTimes);
    std::printf("a 4,000-character answer in 400 snapshots, 12 turns\n");
    report("conversation view (snapshot and redraw)", "snapshots", viewTimes);
    report("the Ask box alone", "snapshots", boxTimes);
    ratio(viewTimes, boxTimes);

    QList<double> documentTimes;
    for (int i = 1; i <= 400; ++i) {
        const QString text = answer.left(i * 10);
        documentTimes.append(Bench::timed([&] {
            QTextDocument document;
            document.setDefaultFont(pixelFont(14));
            document.setHtml(MarkdownReader::html(text).value_or(QString()));
            document.setTextWidth(answerWidth);
            (void)document.size();
        }));
    }
    report("the answer laid out once in a document", "snapshots", documentTimes);
    std::printf("view/document ratio of medians: %s\n",
                number(Bench::percentile(viewTimes, 0.5) / Bench::percentile(documentTimes, 0.5), 2).c_str());

    // 3. A 64 KB title streamed a word at a time.
    const struct {
        const char *what;
        QString title;
    } titles[] = {
        {"a plain title", title(QStringLiteral("Quarterly budget review with Ana and Ben before the Lisbon trip, "))},
        {"a title of marks that never pair", QStringLiteral("`") + title(QStringLiteral("*a _b [c ~d __f ~~g [h](i 2 * 3 "))},
    };
    for (const auto &each : titles) {
        const QStringList words = (QStringLiteral("You have a reminder titled \u201C") + each.title +
                                   QStringLiteral("\u201D, due Friday at 9:00."))
                                      .split(u' ');
        AskBox::Turn asked;
        asked.id = QUuid::createUuid();
        asked.question = QStringLiteral("What is my longest reminder?");
        asked.working = QStringLiteral("Thinking");
        model.ask().setTurns({asked});
        HomeConversation view(model.ask(), ModelParts::rows(model), false, 460);
        view.resize(720, 520);
        view.show();
        app.processEvents();
        QString snapshot;
        const std::clock_t start = std::clock();
        for (const QString &word : words) {
            if (!snapshot.isEmpty())
                snapshot += u' ';
            snapshot += word;
            // As the stream hands each snapshot to the box: the whole text so far, the turn no
            // longer working.
            QList<AskBox::Turn> turns = model.ask().turns();
            turns.last().answer = snapshot;
            turns.last().working.reset();
            model.ask().setTurns(turns);
            app.processEvents();
        }
        // The last snapshot may wait for the view's next layout.
        QThread::msleep(100);
        app.processEvents();
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        const AnswerText *shown = view.findChild<AnswerText *>(QStringLiteral("answer"));
        QTextDocument whole;
        whole.setHtml(MarkdownReader::html(snapshot).value_or(QString()));
        if (!shown || shown->document()->toPlainText() != whole.toPlainText())
            fail(QStringLiteral("the conversation did not show the whole answer"));
        std::printf("%s: %lld characters in %lld snapshots, %s s of CPU for the whole stream (target under 1 s)\n", each.what,
                    static_cast<long long>(snapshot.size()), static_cast<long long>(words.size()), number(seconds, 2).c_str());
    }
    model.ask().setTurns({});
    return 0;
}
