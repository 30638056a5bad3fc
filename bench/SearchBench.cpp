// Search as the user types it: the search page against the index's own search.
//
// An encrypted index of generated notes (100,000 by default, the index benchmark's generator) is
// opened by a model whose reader hands the same notes over at launch. Queries are typed one
// character at a time; for every keystroke the page is given the text (the search results are
// worked out and the page's list set and laid out, offscreen) and, in turns,
// Index::searchWithGuests runs alone with the page's limit of 200. p50 and p95 per keystroke of
// each are printed with the ratio of the p50s; the goal is a ratio of at most 2.
//
// HOME and the XDG folders point into a scratch folder, so nothing reads the user's own data.
// Run: build/bin/quillory-search-bench [items]

#include "BenchSupport.h"
#include "Fixtures/GeneratedNotes.h"
#include "ModelRun.h"
#include "Support/ScratchHome.h"

#include "Defaults.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Model/AppModel.h"
#include "Model/LaunchOptions.h"
#include "Views/Main/ModelParts.h"
#include "Views/Search/SearchResultsPage.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"
#include "Views/Search/SearchResultsView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using Bench::fail;
using Bench::number;

const QByteArray indexKey(32, 'k');

void report(const char *what, const QList<double> &times)
{
    std::printf("%s: median %s ms, p95 %s ms over %lld keystrokes\n", what, number(Bench::percentile(times, 0.5), 2).c_str(),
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
    const int count = Bench::positiveArgument(argc, argv, 1, 100000, "item count");

    GeneratedNotes::Vocabulary vocabulary(20000);
    const QList<Item> notes = GeneratedNotes::generate(vocabulary, count);
    const QString path = scratch.filePath(QStringLiteral("search.db"));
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

    SearchResultsView page(ModelParts::rows(model), model.items(), model.sources(), model.changes(), QString());
    page.resize(900, 800);
    page.show();
    app.processEvents();

    // Common, middling and rare words, and a name-like two-word query, typed as a person types.
    const QStringList queries{vocabulary.word(1), vocabulary.word(12), vocabulary.word(150), vocabulary.word(2000),
                              vocabulary.word(3) + QLatin1Char(' ') + vocabulary.word(40), QStringLiteral("no such words")};
    QList<double> pageTimes;
    QList<double> bareTimes;
    qsizetype shown = 0;
    for (int round = 0; round < 3; ++round) {
        for (const QString &query : queries) {
            for (qsizetype typed = 1; typed <= query.size(); ++typed) {
                const QString text = query.left(typed);
                pageTimes.append(Bench::timed([&] {
                    page.setSearchText(text);
                    app.processEvents();
                }));
                for (const ListRow &row : page.list().rows())
                    shown += row.actionable();
                bareTimes.append(Bench::timed([&] { (void)model.index().searchWithGuests(text, SearchResultsPage::limit); }));
            }
            page.setSearchText(QString());
        }
    }
    std::printf("%d notes, %lld keystrokes per round, 3 rounds\n", count, static_cast<long long>(pageTimes.size() / 3));
    report("search page (results and page update)", pageTimes);
    report("Index::searchWithGuests at 200", bareTimes);
    std::printf("page/bare ratio of medians: %s (target at most 2)\n",
                number(Bench::percentile(pageTimes, 0.5) / Bench::percentile(bareTimes, 0.5), 2).c_str());
    if (shown == 0)
        fail(QStringLiteral("the page showed no row"));
    return 0;
}
