// The pure rules that guard a plan and the note texts the runner writes.
#include "Plans/Plans.h"

#include <algorithm>
#include <array>

namespace {

// A note's lines end at each of these; a CR LF pair so leaves an empty line between them.
bool endsLine(QChar c)
{
    const char16_t u = c.unicode();
    // The range covers line feed, vertical tab, form feed and carriage return; the others are next
    // line, line separator and paragraph separator.
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// What a note line is trimmed of: the Unicode space separators and the tab.
bool blank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedLine(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && blank(line[start]))
        ++start;
    while (end > start && blank(line[end - 1]))
        --end;
    // A line of nothing but blanks ends with start equal to end and gives an empty string.
    return line.sliced(start, end - start);
}

QStringList lines(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (endsLine(text[i])) {
            out.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so the result has at least one line and noteHTML can take
    // the first unchecked.
    out.append(text.sliced(start));
    return out;
}

QString escaped(QString text)
{
    // The ampersand must go first, or those of the other two entities would be escaped again.
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

const QString emptyLine = QStringLiteral("<div><br></div>");

} // namespace

// Returns the reason a plan is too big, or none. The limit on the whole plan is tested first, then
// each app's share of its own items.
std::optional<QString> Plans::runaway(const Plan &plan, const Counts &counts)
{
    qsizetype total = 0;
    QHash<Source, qsizetype> sums;
    for (const PlanStep &step : plan.steps) {
        total += step.touches();
        sums[step.source] += step.touches();
    }
    if (total > runawayItems)
        return QStringLiteral("It changes ") + QString::number(total) + QStringLiteral(" items, more than ") +
               QString::number(runawayItems) + QLatin1Char('.');

    // Equal sums keep the apps' catalogue order, so the same plan always gets the same text.
    QList<Source> apps;
    for (Source source : SourceInfo::allCases()) {
        if (sums.value(source) > 0)
            apps.append(source);
    }
    // The app with the most changes is tested first, so it is the one named when several exceed
    // their share.
    std::stable_sort(apps.begin(), apps.end(), [&](Source a, Source b) { return sums.value(a) > sums.value(b); });
    for (Source app : apps) {
        const int c = counts.value(app, 0);
        const qsizetype sum = sums.value(app);
        // An app with a missing or zero count is passed over, as no share can be worked out. With
        // the quarter the text names, 25 of 100 passes and 26 does not.
        if (c > 0 && double(sum) > double(c) * runawayShare)
            return QStringLiteral("It changes ") + QString::number(sum) + QStringLiteral(" of your ") + QString::number(c) +
                   QLatin1Char(' ') + noun(app, c) + QStringLiteral(", more than a quarter of ") + appName(app) + QLatin1Char('.');
    }
    return std::nullopt;
}

bool Plans::runsOnItsOwn(const Plan &plan, bool smallJobs, const Counts &counts)
{
    // Each condition must hold: the switch is on, the size including merged notes is within the
    // limit, nothing is merged and runaway finds no reason.
    return smallJobs && plan.size() <= smallJob && !plan.hasMerges() && !runaway(plan, counts);
}

bool Plans::copied(const QString &source, const QString &into)
{
    const QString wanted = normalized(source);
    // Differences in white space do not matter, but case does. A source with no text counts as
    // copied, having nothing to lose.
    return wanted.isEmpty() || normalized(into).contains(wanted, Qt::CaseSensitive);
}

QString Plans::mergeText(const Item &item, const QString &on)
{
    // An item without a body contributes its title, so the merged block is not left empty under
    // its heading.
    return QStringLiteral("Merged from \u201C") + item.title + QStringLiteral("\u201D (") + item.container + QStringLiteral("), ") + on +
           QStringLiteral(":\n") + (item.body.isEmpty() ? item.title : item.body);
}

QString Plans::noteHTML(const QString &title, const QString &text)
{
    QStringList rest = lines(text);
    // The title is written as the bold heading, so a first line that repeats it is dropped; only
    // blanks at the ends are ignored in the comparison.
    if (trimmedLine(rest.first()) == trimmedLine(title))
        rest.removeFirst();
    QString html = QStringLiteral("<div><b>") + escaped(title) + QStringLiteral("</b></div>");
    // Trimming only decides whether the line is empty; a line with text keeps its own leading and
    // trailing blanks.
    for (const QString &line : std::as_const(rest))
        html += trimmedLine(line).isEmpty() ? emptyLine : QStringLiteral("<div>") + escaped(line) + QStringLiteral("</div>");
    return html;
}

QString Plans::appendHTML(const QString &text)
{
    // The empty title yields an empty heading, removed here, and also makes noteHTML drop a blank
    // first line. Text cannot match the removed markup, since its angle brackets are escaped.
    return emptyLine + noteHTML(QString(), text).remove(QStringLiteral("<div><b></b></div>"));
}

bool Plans::rich(const QString &html, int attachments)
{
    if (attachments > 0)
        return true;
    static const std::array<QLatin1String, 6> marks{QLatin1String("<ul"),  QLatin1String("<ol"),     QLatin1String("<table"),
                                                    QLatin1String("<img"), QLatin1String("<object"), QLatin1String("checklist")};
    // The marks are in lower case and are searched as plain text, while tags may come in any case.
    const QString lower = html.toLower();
    return std::any_of(marks.begin(), marks.end(), [&](QLatin1String mark) { return lower.contains(mark); });
}
