// A big project's page and the add-to-project sheet over a full index, against the reads they
// are made from.
//
// An encrypted index of generated notes (100,000 by default) holds one project of 5,000 of them.
// The page: each round builds the project page offscreen and shows it (members read, searched,
// grouped, sorted, the long list laid out and painted, and the suggestions worked out once from
// the event loop, whose time is printed too), then types a query into its search
// field one character at a time, the page drawn again for each; in turn
// AppModel::projectItems runs alone, which is what every drawing starts from. The sheet: queries
// are typed into the sheet's field one character at a time, the rows found and laid out for
// each; in turn Index::search at the sheet's limit of 60 runs alone. Only the keystrokes that
// search count: a single character asks the index nothing. Each measure serves the event loop
// until it is idle, and so does each clearing of a field between queries, so that none of its
// work falls into the next keystroke's measure. The medians and their ratios are printed; the
// goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-project-page-bench [items]

#include "BenchSupport.h"
#include "Fixtures/GeneratedNotes.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/Author.h"
#include "Model/LaunchOptions.h"
#include "Model/ProjectBook.h"
#include "Views/Main/ModelParts.h"
#include "Views/Projects/AddResults.h"
#include "Views/Projects/AddToProject.h"
#include "Views/Projects/AddToProjectSheet.h"
#include "Views/Projects/ProjectView.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowListModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using Bench::fail;
using Bench::number;

const QByteArray indexKey(32, 'k');
constexpr int memberCount = 5000;
constexpr int rounds = 5;

void report(const char *what, const QList<double> &times, const char *unit)
{
    std::printf("%s: median %s ms, p95 %s ms over %lld %s\n", what, number(Bench::percentile(times, 0.5), 2).c_str(),
                number(Bench::percentile(times, 0.95), 2).c_str(), static_cast<long long>(times.size()), unit);
}

void ratio(const char *what, const QList<double> &shown, const QList<double> &bare)
{
    std::printf("%s: ratio of medians %s (target at most 2)\n", what,
                number(Bench::percentile(shown, 0.5) / Bench::percentile(bare, 0.5), 2).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    pointHomeInto(scratch.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillory-project-page-bench"));
    const int count = Bench::positiveArgument(argc, argv, 1, 100000, "item count");
    if (count < memberCount)
        fail(QStringLiteral("the item count must be at least %1").arg(memberCount));

    GeneratedNotes::Vocabulary vocabulary(20000);
    const QList<Item> notes = GeneratedNotes::generate(vocabulary, count);
    const QString path = scratch.filePath(QStringLiteral("project.db"));
    {
        Index index(path, indexKey);
        index.replace(Source::notes, notes);
        index.setEnabled(Source::notes, true);
    }
    Defaults defaults(scratch.filePath(QStringLiteral("defaults.plist")));
    AppModel model(LaunchOptions::parse({QStringLiteral("quillory")}),
                   Bench::notesRun(defaults, scratch.filePath(QStringLiteral("support")), path, indexKey, notes));
    if (!Bench::landed(model, std::chrono::minutes(5)))
        fail(QStringLiteral("the first import did not land"));
    ProjectBook &book = model.projectBook();
    const Project project = book.createProject(QStringLiteral("Big"), {});
    if (book.addToProject(notes.mid(0, memberCount), project.id, Author::you) != memberCount)
        fail(QStringLiteral("the project did not take %1 members").arg(memberCount));

    // A common, a middling and a rare word of the members, and a query that finds nothing.
    const QStringList queries{vocabulary.word(1), vocabulary.word(40), vocabulary.word(900), QStringLiteral("no such words")};

    QList<double> buildTimes, typedTimes, itemsTimes, suggestTimes;
    qsizetype listed = 0;
    for (int round = 0; round < rounds; ++round) {
        ProjectView *page = nullptr;
        buildTimes.append(Bench::timed([&] {
            page = new ProjectView(ModelParts::project(model), project.id);
            page->resize(900, 800);
            page->show();
            Bench::settle();
        }));
        listed += page->list().rowModel().rowCount();
        for (const QString &query : queries) {
            for (qsizetype typed = 1; typed <= query.size(); ++typed) {
                typedTimes.append(Bench::timed([&] {
                    page->searchField().setText(query.left(typed));
                    Bench::settle();
                }));
            }
            page->searchField().clear();
            Bench::settle();
        }
        delete page;
        for (int again = 0; again < 3; ++again) {
            itemsTimes.append(Bench::timed([&] {
                if (book.projectItems(project.id).size() != memberCount)
                    fail(QStringLiteral("the project lost members"));
            }));
        }
        suggestTimes.append(Bench::timed([&] { (void)book.suggestions(project); }));
    }

    QList<double> sheetTimes, searchTimes;
    qsizetype found = 0;
    AddToProjectSheet sheet(ModelParts::addToProject(model), ModelParts::rows(model), project);
    sheet.show();
    Bench::settle();
    for (int round = 0; round < 3; ++round) {
        for (const QString &query : queries) {
            for (qsizetype typed = 1; typed <= query.size(); ++typed) {
                const QString text = query.left(typed);
                const double keystroke = Bench::timed([&] {
                    sheet.field()->setText(text);
                    Bench::settle();
                });
                // A text too short to search is no keystroke of the measure: the sheet asks the
                // index nothing for it, so there is no search to set it against.
                if (!AddToProject::searches(text))
                    continue;
                sheetTimes.append(keystroke);
                found += sheet.results().model()->rowCount();
                searchTimes.append(Bench::timed([&] { (void)model.index().search(text, AddToProject::limit); }));
            }
            sheet.field()->clear();
            Bench::settle();
        }
    }

    std::printf("%d notes, a project of %d of them\n", count, memberCount);
    report("project page built and shown", buildTimes, "builds");
    report("project page drawn again for a typed search", typedTimes, "keystrokes");
    report("AppModel::projectItems", itemsTimes, "reads");
    // Part of the first build: the page works them out once, from the event loop.
    report("ProjectBook::suggestions", suggestTimes, "runs");
    ratio("page built / projectItems", buildTimes, itemsTimes);
    ratio("search keystroke / projectItems", typedTimes, itemsTimes);
    report("add sheet, a typed keystroke", sheetTimes, "keystrokes");
    report("Index::search at 60", searchTimes, "searches");
    ratio("sheet keystroke / Index::search", sheetTimes, searchTimes);
    if (listed == 0)
        fail(QStringLiteral("the page listed nothing"));
    if (found == 0)
        fail(QStringLiteral("the sheet found nothing"));
    return 0;
}
