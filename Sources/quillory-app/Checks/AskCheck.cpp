/*
 * Sends the questions one after another and waits for each answer to finish before the next,
 * because an answer is read back as the last turn in the box. Small helpers turn the parts of that
 * turn into lines of text, which go out through the CheckRun. Outside demo mode it returns before
 * anything is sent.
 */
#include "Checks/AskCheck.h"

#include "Checks/CheckRun.h"
#include "Clock.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"

#include <charconv>
#include <iterator>

namespace {

QString readyWord(AskBox::Ready ready)
{
    // There is no default, so a compiler can warn when a new state is left out; notYet leaves the
    // switch for the shared return below.
    switch (ready) {
    case AskBox::Ready::yes: return QStringLiteral("yes");
    case AskBox::Ready::off: return QStringLiteral("off");
    case AskBox::Ready::notThisMac: return QStringLiteral("notThisMac");
    case AskBox::Ready::notYet: break;
    }
    return QStringLiteral("notYet");
}

// "%.1f", whatever the process locale.
QString seconds(double value)
{
    // to_chars writes no closing null, so the length comes from the pointer it returns: 12.34
    // gives the four characters "12.3".
    char buffer[32];
    const std::to_chars_result written = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

QString cardLine(const AskBox::Card &card)
{
    QStringList args;
    // The map keeps its keys in order.
    for (auto it = card.args.cbegin(); it != card.args.cend(); ++it)
        args << it.key() + u'=' + it.value();
    return QStringLiteral("  card: ") + card.tool + u' ' + args.join(u' ') + QStringLiteral(" | ") + card.detail;
}

QCoro::Task<> go(AppModel &model)
{
    CheckRun run(*CheckStyle::named(QStringLiteral("askCheck")));
    AskBox &box = model.ask();
    run.info(QStringLiteral("ready: ") + readyWord(box.ready()));
    box.trace = qEnvironmentVariableIsSet("ASK_TRACE");
    for (const QString &question : model.options().ask) {
        const Date start = Clock::current().now();
        const TaskHandle answering = box.send(question);
        // The box's answers run as tasks of the model, which tell that they ended only when asked.
        while (answering && !answering.isFinished())
            co_await CheckRun::settle(20);
        // Nothing started (blank, busy, hidden, no model): the last turn would be an earlier
        // question's.
        if (!answering || box.turns().isEmpty()) {
            run.info(QStringLiteral("Q: ") + question + QStringLiteral("\n  (not sent)"));
            continue;
        }
        // A copy, so the lines below describe one state of the turn even if the box changes its
        // list.
        const AskBox::Turn turn = box.turns().last();
        run.info(QStringLiteral("Q: ") + question + QStringLiteral("  [") + seconds(Clock::current().now().since(start)) + QStringLiteral("s]"));
        run.info(QStringLiteral("A: ") + turn.answer);
        if (turn.failed)
            run.info(QStringLiteral("  failed: ") + *turn.failed);
        for (const AskBox::Card &card : turn.cards)
            run.info(cardLine(card));
        for (const Item &item : AskBox::shown(turn))
            run.info(QStringLiteral("  row: ") + rawValue(item.source) + QStringLiteral(" \u00B7 ") + item.title);
    }
    co_await run.end();
}

} // namespace

MainTask AskCheck::run(AppModel &model)
{
    if (!model.demo())
        co_return;
    co_await go(model);
}
