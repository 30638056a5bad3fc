#pragma once

#include "Model/LaunchOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How one scenario check departs from the common frame, written as data: every check of the
// application has its row, built or not, so the launcher and the frame never branch on a
// check's name.
struct CheckStyle {
    // When the launcher starts the check.
    enum class Mode {
        // Only with --demo.
        demo,
        // Only without --demo, and only in a build whose channel is not "release".
        live,
        // Set up by the command-line parsing itself, before the model exists.
        firstRun,
    };
    // What the check asks of the windows before its first step.
    enum class WindowRule {
        // It looks for no window.
        none,
        // The main window must be there, else the stop line ends the run.
        required,
        // The main window is looked for only to announce a hold; without one the hold is left out.
        optional,
        // No main window: every visible window that is no panel is put away.
        putAway,
        // As putAway, and a transparent one-point window of its own is kept off screen.
        putAwayWithPixel,
    };
    // How the exit status follows from the run.
    enum class Exit {
        // 0 when nothing failed, else 1.
        byFailures,
        // 0 whatever was printed; stops (1) and refusals (2) still end as they do.
        zero,
    };

    // The name of its launch option ("planCheck"), by which its entry is found.
    QString name;
    // The switch that starts it ("--plan-check").
    QString option;
    // Its place in the start order; 0 for the one the launcher never starts.
    int order = 0;
    Mode mode = Mode::demo;
    // The switch's field: a flag, or the text of a live check.
    bool LaunchOptions::*flag = nullptr;
    std::optional<QString> LaunchOptions::*text = nullptr;
    // Milliseconds waited before the first step.
    double openingWait = 0;
    WindowRule window = WindowRule::none;
    // The stop line when the required window is missing.
    QString windowStop;
    // Between "PASS" or "FAIL" and the assertion's name.
    QString separator = QStringLiteral(" ");
    // Whether a line whose detail is empty still ends with ": ".
    bool emptyDetailKeepsColon = true;
    // The last line when nothing failed; none for a check that prints no summary.
    std::optional<QString> passSummary;
    // The last line when something failed: the prefix, the failure count when counted, the
    // suffix. No line when the prefix and suffix are both empty.
    QString failPrefix;
    bool failCounted = true;
    QString failSuffix;
    Exit exit = Exit::byFailures;
    // Milliseconds a hold keeps the window unchanged, and the labels its holds carry (an empty
    // label: the hold line has none).
    double holdTime = 0;
    QStringList holdLabels;

    // Every check, in start order; the first-run check last.
    static const QList<CheckStyle> &all();
    // The row of that launch option's name; none for a name no check has.
    static const CheckStyle *named(const QString &name);
    // The launcher starts the demo checks up to this place, then the menu tracking, then the rest.
    static constexpr int menusAfter = 15;

    // Whether the launch options give this check's switch.
    bool given(const LaunchOptions &options) const;
    // One assertion line.
    QString line(bool ok, const QString &name, const QString &detail) const;
    // The summary line; none when the check prints none.
    std::optional<QString> summary(qint64 failures) const;
    int status(qint64 failures) const;
};
