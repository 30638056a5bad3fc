#pragma once

#include "Checks/CheckStyle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// One run of a scenario check: its failure count, the window found at its start and the
// operations every check shares, shaped by the check's row of CheckStyle. Every wait is on
// the process clock.
//
// The operations that end the run (stop, refuse, end) never come back: the task awaiting them
// is not resumed.
class CheckRun {
public:
    explicit CheckRun(const CheckStyle &style) : style(style) {}

    const CheckStyle &style;

    qint64 failures() const { return failed; }
    // The main window found at the start, while it lives.
    QWidget *window() const { return main; }

    // The opening wait, then the window rule: a missing required window stops the run; windows
    // put away stay so, and the kept pixel stays, while the run lives.
    QCoro::Task<> begin();
    // One assertion; a failure is counted and the run goes on.
    void check(const QString &name, bool ok, const QString &detail);
    // A line of the check's own, not counted.
    void info(const QString &text);
    // A line of the check's own that counts as a failure.
    void fail(const QString &text);
    // A missing precondition: the line, uncounted and without a summary, then status 1.
    QCoro::Task<> stop(QString line);
    // The check refuses to run: the line, then status 2.
    QCoro::Task<> refuse(QString line);
    // "    HOLD window ", the main window's number and the label, then the check's hold time
    // with the window left alone.
    QCoro::Task<> hold(QString label);
    // The same for another window's number.
    QCoro::Task<> hold(QString label, int number);
    // Waits that many milliseconds.
    static QCoro::Task<> settle(double milliseconds);
    // Looks up to `times` times whether done() holds, waiting `every` milliseconds after each
    // no; answers whether it held.
    static QCoro::Task<bool> poll(std::function<bool()> done, double every, int times);
    // Gives the window the keyboard, as a window manager does for a window the user looks at,
    // and waits up to a second for it to take it; a bare window system leaves that undone.
    static QCoro::Task<> activate(QPointer<QWidget> window);
    // The summary line, then a line of the check's own when one is given, then the status of the
    // check's exit rule.
    QCoro::Task<> end(QString after = QString());

private:
    QCoro::Task<> leave(int status);
    // Every visible window that is no panel stops taking input and goes behind the others.
    void putAway();
    // A frameless window of one point far off screen, fully transparent, taking no input, behind
    // the others.
    void keepPixel();

    qint64 failed = 0;
    QPointer<QWidget> main;
    std::unique_ptr<QWidget> pixel;
};
