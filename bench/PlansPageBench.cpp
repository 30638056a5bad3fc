// The Plans page over a full index: building it against reading the plans alone.
//
// An encrypted index of generated notes (100,000 by default) holds 200 stored plans: 199 small
// ones in every state and, newest, a draft of 2,000 steps that gathers 2,000 of the notes, so
// the page shows that draft's detail. Each round builds the page offscreen (its sections, its
// list, the detail with every step row laid out and painted once, the event loop served until it
// is idle) and, in turn, runs
// Index::plans alone, which is what the page is built from. The medians and their ratio are
// printed; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-plans-page-bench [items]

#include "BenchSupport.h"
#include "Fixtures/GeneratedNotes.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/Author.h"
#include "Model/LaunchOptions.h"
#include "Model/PlanRunner.h"
#include "Plans/Plans.h"
#include "Views/Main/ModelParts.h"
#include "Views/Plans/PlanDetailView.h"
#include "Views/Plans/PlansView.h"
#include "Views/Plans/StepList.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using Bench::fail;
using Bench::number;

const QByteArray indexKey(32, 'k');
constexpr int planCount = 200;
constexpr int bigSteps = 2000;
constexpr int rounds = 15;

// The small plans: a few steps each over the first notes, in every state but running.
QList<Plan> smallPlans(const QList<Item> &notes, Date from)
{
    const QList<PlanState> states{PlanState::draft, PlanState::stopped, PlanState::done, PlanState::undone, PlanState::cancelled};
    QList<Plan> plans;
    for (int i = 0; i < planCount - 1; ++i) {
        Plan plan = Plans::gather(notes.mid(i * 3 % 900, 3), QStringLiteral("Folder %1").arg(i), i % 4 ? Author::you : QStringLiteral("Helper"));
        plan.created = from.adding(i);
        plan.state = states.at(i % states.size());
        for (PlanStep &step : plan.steps) {
            if (plan.state == PlanState::done || plan.state == PlanState::stopped)
                step.state = StepState::done;
            if (plan.state == PlanState::undone)
                step.state = StepState::undone;
        }
        if (plan.state != PlanState::draft && plan.state != PlanState::cancelled)
            plan.ran = plan.created;
        plans.append(plan);
    }
    return plans;
}

void report(const char *what, const QList<double> &times)
{
    std::printf("%s: median %s ms, p95 %s ms over %lld rounds\n", what, number(Bench::percentile(times, 0.5), 2).c_str(),
                number(Bench::percentile(times, 0.95), 2).c_str(), static_cast<long long>(times.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillory-plans-page-bench"));
    const int count = Bench::positiveArgument(argc, argv, 1, 100000, "item count");
    if (count < bigSteps)
        fail(QStringLiteral("the item count must be at least %1").arg(bigSteps));

    GeneratedNotes::Vocabulary vocabulary(20000);
    const QList<Item> notes = GeneratedNotes::generate(vocabulary, count);
    const QString path = scratch.filePath(QStringLiteral("plans.db"));
    const Date now = Date::now();
    {
        Index index(path, indexKey);
        index.replace(Source::notes, notes);
        index.setEnabled(Source::notes, true);
        for (const Plan &plan : smallPlans(notes, now.adding(-86400)))
            index.savePlan(plan);
        Plan big = Plans::gather(notes.mid(0, bigSteps), QStringLiteral("Gathered"), Author::you);
        big.created = now;
        if (big.steps.size() != bigSteps)
            fail(QStringLiteral("the big plan holds %1 steps, not %2").arg(big.steps.size()).arg(bigSteps));
        index.savePlan(big);
    }
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}),
                   Bench::notesRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, notes));
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first import did not land"));
    if (model.planRunner().plans().size() != planCount)
        fail(QStringLiteral("the index lists %1 plans, not %2").arg(model.planRunner().plans().size()).arg(planCount));

    QList<double> pageTimes, bareTimes;
    qsizetype painted = 0;
    for (int round = 0; round < rounds; ++round) {
        pageTimes.append(Bench::timed([&] {
            PlansView page(ModelParts::plans(model));
            page.resize(1200, 900);
            page.show();
            Bench::settle();
            if (!page.detail() || page.detail()->steps().steps().size() != bigSteps)
                fail(QStringLiteral("the page does not show the big plan"));
            painted += page.detail()->steps().rowPaints();
        }));
        bareTimes.append(Bench::timed([&] {
            if (model.index().plans().size() != planCount)
                fail(QStringLiteral("the index lost plans"));
        }));
    }
    std::printf("%d notes, %d plans, the shown one of %d steps\n", count, planCount, bigSteps);
    report("Plans page built and shown", pageTimes);
    report("Index::plans", bareTimes);
    std::printf("page/bare ratio of medians: %s (target at most 2)\n",
                number(Bench::percentile(pageTimes, 0.5) / Bench::percentile(bareTimes, 0.5), 2).c_str());
    if (painted == 0)
        fail(QStringLiteral("no step row was painted"));
    return 0;
}
