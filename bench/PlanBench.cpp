// What keeping a running plan in the index after every step costs.
//
// A demo run on 500 notes runs a plan of 500 steps that move each note into another folder; the
// demo pause between two steps is taken on a virtual clock that is moved on at once, so the
// figure is the walk itself. Such steps change an app, so the runner stores the whole plan after
// each of them (the index commits each store to disk). Beside it, the same walk over the same
// steps stores the plan only every 25 steps, as the runner once did; rounds alternate the two and
// move every note each time. The ratio of the medians is the price of never losing a step.
// A third run in each round has the Plans page showing the running plan (offscreen), against the
// run with no page; the goal for that ratio is at most 1.5.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-plan-bench [rounds]

#include "BenchSupport.h"
#include "Index/Index.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Support/ScratchHome.h"

#include "Clock.h"
#include "Defaults.h"
#include "Model/AppModel.h"
#include "Model/DemoData.h"
#include "Model/LaunchOptions.h"
#include "Model/PlanRunner.h"
#include "Plans/Plans.h"
#include "Views/Main/ModelParts.h"
#include "Views/Plans/PlansView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using Bench::fail;

constexpr int noteCount = 500;

class ManyNotes final : public DemoData {
public:
    QList<Item> items(Source source) const override
    {
        QList<Item> items;
        if (source != Source::notes)
            return items;
        for (int i = 0; i < noteCount; ++i) {
            Item note;
            note.id = QStringLiteral("notes:bench-%1").arg(i);
            note.source = Source::notes;
            note.title = QStringLiteral("Note %1").arg(i);
            note.body = QStringLiteral("The body of note %1, a line or two of text as notes have.").arg(i);
            note.container = QStringLiteral("Notes");
            note.modified = Date{1000.0 + i};
            note.kind = QStringLiteral("note");
            items.append(note);
        }
        return items;
    }
};

// Runs the plan to its end, moving the clock over each demo pause at once.
double timedRun(AppModel &model, VirtualClock &clock, const QString &id)
{
    bool ended = false;
    const auto run = [&]() -> QCoro::Task<> {
        QCoro::Task<> running = model.planRunner().runPlan(id);
        co_await std::move(running);
        ended = true;
    };
    return Bench::timed([&] {
        const QCoro::Task<> task = run();
        const QDeadlineTimer deadline(std::chrono::minutes(5));
        while (!ended) {
            if (deadline.hasExpired())
                fail(QStringLiteral("the plan did not end"));
            clock.advance(0.04);
            QCoreApplication::processEvents();
        }
        // What the last step left to the loop: the page drawn in the plan's end state.
        Bench::settle();
    });
}

// The same walk over the same steps, the plan stored only every 25 steps: each step reads the
// note, moves it in the index and shows the plan, as the runner's demo steps do.
double timedChunkedWalk(AppModel &model, Plan plan)
{
    return Bench::timed([&] {
        plan.state = PlanState::running;
        plan.ran = Date::now();
        model.index().savePlan(plan);
        int unsaved = 0;
        for (PlanStep &step : plan.steps) {
            std::optional<Item> item = model.index().item(step.item);
            if (!item)
                fail(QStringLiteral("a note went missing"));
            step.from = {item->container};
            item->container = step.target;
            model.index().upsert(*item);
            step.state = StepState::done;
            if (++unsaved == Plans::chunk) {
                model.index().savePlan(plan);
                unsaved = 0;
            }
            QList<Plan> listed = model.planRunner().plans();
            for (Plan &each : listed) {
                if (each.id == plan.id)
                    each = plan;
            }
            ModelSeam::setPlans(model.planRunner(), listed);
            QCoreApplication::processEvents();
        }
        plan.state = PlanState::done;
        model.index().savePlan(plan);
        ModelSeam::setPlans(model.planRunner(), model.index().plans());
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillory-plan-bench"));
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    if (rounds < 1)
        fail(QStringLiteral("give the number of rounds as a whole number above 0"));

    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(QStringLiteral("no scratch folder"));
    pointHomeInto(scratch.path());

    VirtualClock clock(Date::now());
    ScopedClock scopedClock(clock);
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel::Environment environment;
    environment.defaults = &defaults;
    environment.support = scratch.filePath(QStringLiteral("support"));
    environment.demoData = std::make_shared<ManyNotes>();
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}), std::move(environment));

    QList<double> runs, withFewerSaves, withPage;
    bool inWork = false;
    // Every plan moves every note: into one folder, then back into the other.
    const auto nextPlan = [&] {
        inWork = !inWork;
        const Plan plan = Plans::gather(model.index().all(Source::notes), inWork ? QStringLiteral("Work") : QStringLiteral("Notes"),
                                        QStringLiteral("You"));
        if (plan.steps.size() != noteCount || !model.planRunner().draftPlan(plan, false))
            fail(QStringLiteral("the plan holds %1 steps, not %2").arg(plan.steps.size()).arg(noteCount));
        return plan;
    };
    for (int round = 0; round < rounds; ++round) {
        const Plan plan = nextPlan();
        runs.append(timedRun(model, clock, plan.id));
        const std::optional<Plan> finished = model.index().plan(plan.id);
        if (!finished || finished->state != PlanState::done || finished->done() != noteCount)
            fail(QStringLiteral("the plan did not run every step"));
        withFewerSaves.append(timedChunkedWalk(model, nextPlan()));
        {
            // The page opens on the new draft, as a plan drafted from a menu does, and follows the run.
            const Plan shown = nextPlan();
            model.planRunner().setOpenPlan(shown.id);
            PlansView page(ModelParts::plans(model));
            page.resize(1200, 900);
            page.show();
            Bench::settle();
            withPage.append(timedRun(model, clock, shown.id));
        }
        std::printf("round %d: %s ms saving after every step, %s ms every %d steps, %s ms with the Plans page\n", round + 1,
                    Bench::number(runs.last(), 1).c_str(), Bench::number(withFewerSaves.last(), 1).c_str(), Plans::chunk,
                    Bench::number(withPage.last(), 1).c_str());
    }

    const double every = Bench::percentile(runs, 0.5);
    const double chunked = Bench::percentile(withFewerSaves, 0.5);
    std::printf("%d steps, saving after every step: %s ms (%s ms a step)\n", noteCount, Bench::number(every, 1).c_str(),
                Bench::number(every / noteCount, 3).c_str());
    std::printf("%d steps, saving every %d steps: %s ms\n", noteCount, Plans::chunk, Bench::number(chunked, 1).c_str());
    std::printf("ratio: %s\n", Bench::number(every / chunked, 2).c_str());
    const double paged = Bench::percentile(withPage, 0.5);
    std::printf("%d steps with the Plans page showing the plan: %s ms\n", noteCount, Bench::number(paged, 1).c_str());
    std::printf("page/no page ratio: %s (target at most 1.5)\n", Bench::number(paged / every, 2).c_str());
    return 0;
}
