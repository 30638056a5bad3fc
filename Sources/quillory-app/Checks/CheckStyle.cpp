/*
 * Holds the table that describes how each scenario check starts, prints and exits, and the
 * functions that apply a row. rows() builds a row from common() and adapts it with atOnce(),
 * holding() and reportOnly(), or by setting fields directly; later changes overwrite earlier ones,
 * so their order matters. At run time the launcher asks given() whether a row's option was used,
 * and CheckRun uses line(), summary() and status() for its output and exit.
 */
#include "Checks/CheckStyle.h"

namespace {

using Mode = CheckStyle::Mode;
using WindowRule = CheckStyle::WindowRule;
using Exit = CheckStyle::Exit;

const QString allPass = QStringLiteral("ALL PASS");
const QString failed = QStringLiteral(" FAILED");
const QString noWindow = QStringLiteral("FAIL no window");

// The common frame: a 2 s wait, the main window, one blank after the word, "ALL PASS" or the
// count and " FAILED", status 0 or 1.
CheckStyle common(const char *name, const char *option, int order, bool LaunchOptions::*flag)
{
    CheckStyle style;
    style.name = QLatin1String(name);
    style.option = QLatin1String(option);
    style.order = order;
    // A pointer to member lets given() read the row's own switch from any LaunchOptions. Rows
    // without a plain switch pass null.
    style.flag = flag;
    style.openingWait = 2000;
    style.window = WindowRule::required;
    style.windowStop = noWindow;
    style.passSummary = allPass;
    style.failSuffix = failed;
    return style;
}

// A check that begins at once and looks for no window.
CheckStyle atOnce(CheckStyle style)
{
    // Clears the wait as well, so a row that still needs one sets openingWait after this call, as
    // the offer and probe rows do.
    style.openingWait = 0;
    style.window = WindowRule::none;
    style.windowStop.clear();
    return style;
}

CheckStyle holding(CheckStyle style, double time, const QStringList &labels)
{
    // The time is in milliseconds; CheckRun::hold() divides it by 1000.
    style.holdTime = time;
    style.holdLabels = labels;
    return style;
}

// Prints no summary and leaves with status 0 unless it stops or refuses.
CheckStyle reportOnly(CheckStyle style, std::optional<QString> done = std::nullopt)
{
    style.passSummary = std::move(done);
    // With the prefix empty too, an empty suffix makes summary() give none after failures. Without
    // a text in done there is no summary after a clean run either.
    style.failSuffix.clear();
    style.exit = Exit::zero;
    return style;
}

QList<CheckStyle> rows()
{
    // The launcher walks the rows as listed and starts the menu tracking at the first demo row
    // whose order is above menusAfter. A demo row therefore belongs at the place its order gives
    // it; listed too early, a high order would start the tracking before the checks that should
    // precede it.
    QList<CheckStyle> rows;

    CheckStyle intent = atOnce(common("intentCheck", "--intent-check", 1, &LaunchOptions::intentCheck));
    // Two blanks follow the word, as in "PASS  name: detail".
    intent.separator = QStringLiteral("  ");
    rows.append(intent);

    rows.append(reportOnly(atOnce(common("askCheck", "--ask-check", 2, &LaunchOptions::askCheck))));

    CheckStyle plan = atOnce(common("planCheck", "--plan-check", 3, &LaunchOptions::planCheck));
    plan.separator = QStringLiteral("  ");
    rows.append(plan);

    CheckStyle side = common("sideCheck", "--side-check", 4, &LaunchOptions::sideCheck);
    // The prefix is the whole line here: three failures still print "SOME FAILED". The suffix from
    // common() has to go, or its " FAILED" would be added again.
    side.failPrefix = QStringLiteral("SOME FAILED");
    side.failCounted = false;
    side.failSuffix.clear();
    rows.append(side);

    rows.append(common("barCheck", "--bar-check", 5, &LaunchOptions::barCheck));
    rows.append(common("hideCheck", "--hide-check", 6, &LaunchOptions::hideCheck));

    // It waits 2 s before hiding, then looks for the cover, not the main window.
    CheckStyle cover = reportOnly(common("coverHold", "--cover-hold", 7, &LaunchOptions::coverHold));
    cover.window = WindowRule::none;
    cover.windowStop.clear();
    rows.append(cover);

    rows.append(holding(common("sendCheck", "--send-check", 8, &LaunchOptions::sendCheck), 4000, {QString()}));
    rows.append(holding(common("mailCheck", "--mail-check", 9, &LaunchOptions::mailCheck), 4000, {QString()}));
    rows.append(holding(common("filesCheck", "--files-check", 10, &LaunchOptions::filesCheck), 4500,
                        {QStringLiteral("files"), QStringLiteral("maps")}));
    rows.append(holding(common("dragCheck", "--drag-check", 11, &LaunchOptions::dragCheck), 5000,
                        {QStringLiteral("project"), QStringLiteral("block")}));
    rows.append(common("reviewCheck", "--review-check", 12, &LaunchOptions::reviewCheck));

    // Its holds take their labels, and sometimes another window, from its steps.
    CheckStyle stack = holding(common("stackCheck", "--stack-check", 13, &LaunchOptions::stackCheck), 3500, {});
    // Two failures give "FAIL stack check: 2 failed", the count standing between prefix and
    // suffix.
    stack.passSummary = QStringLiteral("PASS stack check: all");
    stack.failPrefix = QStringLiteral("FAIL stack check: ");
    stack.failSuffix = QStringLiteral(" failed");
    rows.append(stack);

    rows.append(holding(common("musicCheck", "--music-check", 14, &LaunchOptions::musicCheck), 4500,
                        {QStringLiteral("saves"), QStringLiteral("nobrindle")}));
    rows.append(holding(common("freeformCheck", "--freeform-check", 15, &LaunchOptions::freeformCheck), 3500, {}));

    CheckStyle keys = common("keysCheck", "--keys-check", 16, &LaunchOptions::keysCheck);
    keys.windowStop = QStringLiteral("FAIL no window or menu");
    // An assertion without detail prints just the word and its name, with no trailing colon.
    keys.emptyDetailKeepsColon = false;
    keys.failSuffix = QStringLiteral(" FAIL");
    rows.append(keys);

    // "OFFERED" comes as soon as the offer returns, ten seconds before the end; a failed offer
    // ends with 1.
    CheckStyle offer = reportOnly(atOnce(common("offerCheck", "--offer-check", 17, &LaunchOptions::offerCheck)));
    offer.openingWait = 1000;
    // Has to follow reportOnly(), which sets the exit rule to zero. The summary stays off, so a
    // failure shows in the status and in the check's own lines.
    offer.exit = Exit::byFailures;
    rows.append(offer);

    CheckStyle probe = reportOnly(atOnce(common("freeformProbe", "--freeform-probe", 18, &LaunchOptions::freeformProbe)),
                                  QStringLiteral("ALL READ"));
    // Failures do not change this row's status, which stays 0, but they do suppress "ALL READ".
    probe.openingWait = 1000;
    rows.append(probe);

    CheckStyle journal = holding(common("journalCheck", "--journal-check", 19, &LaunchOptions::journalCheck), 3500,
                                 {QStringLiteral("journal line")});
    // With the optional rule begin() carries on when no main window is found, and the labelled
    // holds are then skipped.
    journal.window = WindowRule::optional;
    journal.windowStop.clear();
    journal.passSummary = QStringLiteral("journal-check: all passed");
    journal.failPrefix = QStringLiteral("journal-check: ");
    journal.failSuffix = QStringLiteral(" failed");
    rows.append(journal);

    CheckStyle live = common("freeformLive", "--freeform-live", 20, nullptr);
    live.mode = Mode::live;
    // This option carries a text instead of a switch, so the flag is null and given() tests
    // whether the text is present.
    live.text = &LaunchOptions::freeformLive;
    live.openingWait = 3000;
    live.window = WindowRule::putAway;
    live.windowStop.clear();
    rows.append(live);

    // Copied once the live row is complete, so it shares the 3000 ms wait, the mode and the
    // summary texts. A later change to the live row affects this one too unless the field is
    // replaced below.
    CheckStyle liveLink = live;
    liveLink.name = QStringLiteral("freeformLiveLink");
    liveLink.option = QStringLiteral("--freeform-live-link");
    liveLink.order = 21;
    liveLink.text = &LaunchOptions::freeformLiveLink;
    liveLink.window = WindowRule::putAwayWithPixel;
    rows.append(liveLink);

    // Set up by the command-line parsing; its report comes from the menu-bar label.
    CheckStyle firstRun = reportOnly(atOnce(common("firstRunCheck", "--first-run-check", 0, nullptr)),
                                     QStringLiteral("first-run: done"));
    // The launcher starts demo and live rows only, so this one needs no entry among the built
    // checks. It has neither flag nor text, and given() answers false for it.
    firstRun.mode = Mode::firstRun;
    rows.append(firstRun);

    return rows;
}

} // namespace

const QList<CheckStyle> &CheckStyle::all()
{
    // Built on the first call and unchanged afterwards, so the pointers from named() and the
    // reference a CheckRun keeps stay valid while the program runs. That first call must come
    // after the constants at the top of the file are initialised, because rows() copies them.
    static const QList<CheckStyle> table = rows();
    return table;
}

const CheckStyle *CheckStyle::named(const QString &name)
{
    for (const CheckStyle &style : all()) {
        if (style.name == name)
            return &style;
    }
    return nullptr;
}

bool CheckStyle::given(const LaunchOptions &options) const
{
    if (flag)
        return options.*flag;
    // An option given with an empty text still counts as given.
    if (text)
        return (options.*text).has_value();
    return false;
}

QString CheckStyle::line(bool ok, const QString &name, const QString &detail) const
{
    QString line = (ok ? QStringLiteral("PASS") : QStringLiteral("FAIL")) + separator + name;
    // With emptyDetailKeepsColon set, an empty detail leaves the line ending in a colon and a
    // blank.
    if (!detail.isEmpty() || emptyDetailKeepsColon)
        line += QStringLiteral(": ") + detail;
    return line;
}

std::optional<QString> CheckStyle::summary(qint64 failures) const
{
    if (failures == 0)
        return passSummary;
    // Without this test a report-only row would print a bare number after failures.
    if (failPrefix.isEmpty() && failSuffix.isEmpty())
        return std::nullopt;
    return failPrefix + (failCounted ? QString::number(failures) : QString()) + failSuffix;
}

int CheckStyle::status(qint64 failures) const
{
    // Under the zero rule even a failed run leaves with 0. The statuses of stop() and refuse() do
    // not pass through here.
    return exit == Exit::byFailures && failures > 0 ? 1 : 0;
}
