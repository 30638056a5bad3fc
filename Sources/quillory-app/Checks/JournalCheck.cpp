/*
 * Checks that words can be sent to Journal through the add line while the index stays as it was.
 * run keeps a JournalRun in its frame, and go first calls facts, which asks the destination tables
 * and the planner without touching the add line. After that go fills the line, adds the planned
 * item through the model, and lastly saves the line itself. The line's text and preset are set
 * once and serve both the plan and the save, so they must stay in place until then.
 */
#include "Checks/JournalCheck.h"

#include "Checks/CheckRun.h"
#include "Checks/CheckStyle.h"
#include "Checks/WindowFinder.h"
#include "Index/Index.h"
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Dest.h"
#include "Model/JournalShare.h"
#include "Model/OpenOnlyApp.h"

#include <algorithm>

namespace {

const QString sample = QStringLiteral("felt good about the run");
const QString entry = QStringLiteral("Felt good about the run today");
// The line's flash is compared with this word for word, so a change of wording there must be made
// here too.
const QString finishInJournal = QStringLiteral("Save it in Journal's window");

QString destName(const std::optional<QuickPlan> &plan)
{
    return plan ? DestInfo::name(plan->dest) : QStringLiteral("nil");
}

class JournalRun {
public:
    explicit JournalRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("journalCheck"))) {}

    QCoro::Task<> go();

private:
    // Every item of the index, over all the sources.
    qsizetype total() const
    {
        // A sum over the sources, so an item that lands in one of them shows as a higher total
        // without knowing which.
        qsizetype count = 0;
        for (Source source : SourceInfo::allCases())
            count += model.index().all(source).size();
        return count;
    }
    void facts();

    AppModel &model;
    CheckRun run;
};

void JournalRun::facts()
{
    QStringList names;
    for (Dest dest : DestInfo::allCases())
        names.append(DestInfo::name(dest));
    run.check(QStringLiteral("Journal is in Goes to"), DestInfo::allCases().contains(Dest::journal), names.join(QStringLiteral(", ")));
    // A destination without a source has nothing to be read from, so no value is the passing case
    // here.
    const std::optional<Source> source = DestInfo::source(Dest::journal);
    run.check(QStringLiteral("Journal reads nothing"), !source, QStringLiteral("source ") + (source ? rawValue(*source) : QStringLiteral("nil")));
    const QString icon = DestInfo::bundleID(Dest::journal);
    run.check(QStringLiteral("Journal's icon"), icon == JournalShare::bundleID, icon);

    // With no destination given the planner chooses by the words alone. No plan at all passes too,
    // as Journal was not picked then either.
    const std::optional<QuickPlan> plain = model.plan(sample, std::nullopt);
    run.check(QStringLiteral("Words never pick Journal"), !plain || plain->dest != Dest::journal, destName(plain));
    // The same words as above, so the picked destination is the one thing that differs.
    const std::optional<QuickPlan> picked = model.plan(sample, Dest::journal);
    run.check(QStringLiteral("Picked, it goes to Journal"), picked && picked->dest == Dest::journal,
              QStringLiteral("plan ") + destName(model.plan(QStringLiteral("x"), Dest::journal)));
    run.check(QStringLiteral("Journal's sheet takes words"), JournalShare::takes(sample), QStringLiteral("service ") + QString(JournalShare::service));

    const QList<OpenOnlyApp> &apps = OpenOnlyApp::all();
    // Gives the end of the list when there is no such row; both uses below test for that before
    // reading it.
    const auto row = std::find_if(apps.cbegin(), apps.cend(), [](const OpenOnlyApp &app) { return app.id == QLatin1String("journal"); });
    run.check(QStringLiteral("Journal's row says why"), row != apps.cend() && row->why.contains(QStringLiteral("start a new one")),
              row != apps.cend() ? row->why : QStringLiteral("missing"));
}

QCoro::Task<> JournalRun::go()
{
    co_await run.begin();
    facts();

    AddLine &line = model.bar();
    // Text and preset are set before the line opens, so the window held below already shows the
    // Journal entry.
    line.setText(entry);
    line.setPreset(Dest::journal);
    line.setOpen(true);
    co_await CheckRun::settle(900);
    // The window is only announced; without one there is nothing to hold.
    if (const std::optional<int> number = WindowFinder::number(WindowFinder::main())) {
        QCoro::Task<> holding = run.hold(QStringLiteral("journal line"), *number);
        co_await std::move(holding);
    }

    // Counted before the add, as the baseline for the second total.
    const qsizetype before = total();
    // Three outcomes are told apart: no value when there was no plan or no id came back, an empty
    // id, which is the one that passes, and a filled id, which fails.
    std::optional<QString> id;
    // With no plan nothing is added, and the missing id says so.
    if (const std::optional<QuickPlan> plan = model.plan(line.text(), Dest::journal)) {
        QCoro::Task<std::optional<QString>> adding = model.addItem(*plan, std::nullopt);
        id = co_await std::move(adding);
    }
    run.check(QStringLiteral("Demo add returns no id"), id && id->isEmpty(),
              QStringLiteral("id ") + (id ? QStringLiteral("Optional(\"") + *id + QStringLiteral("\")") : QStringLiteral("nil")));
    // Taken before the line is saved below, so this comparison speaks for addItem alone.
    const qsizetype now = total();
    run.check(QStringLiteral("Nothing lands in the index"), now == before, QString::number(before) + QStringLiteral(" then ") + QString::number(now));

    line.save({.ask = model.ask(), .tasks = model.tasks(), .projects = model.projectBook(), .adder = model.adder()}, false, std::nullopt);
    // The flash and the cleared line are read after this wait, not straight after the save call.
    co_await CheckRun::settle(500);
    run.check(QStringLiteral("The line says finish in Journal"), line.flash() == finishInJournal,
              QStringLiteral("flash ") + line.flash().value_or(QStringLiteral("nil")));
    // Both parts must be gone: a preset left behind would send the next words typed to Journal as
    // well.
    run.check(QStringLiteral("The line clears"), line.text().isEmpty() && !line.preset(), QStringLiteral("text '") + line.text() + QLatin1Char('\''));
    line.setOpen(false);
    co_await run.end();
}

} // namespace

MainTask JournalCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    JournalRun journalRun(model);
    co_await journalRun.go();
}
