#pragma once

#include "Date.h"

#include <QObject>

#include <optional>

class QEvent;

// How long ago the user last pressed a key or the left mouse button. Under X11 the X server
// answers for every program at once (the screen saver's idle time, which devices and XTest
// input reset); events this application posts to itself never reach the server, so they do not
// count. Where the server cannot answer, only what this application saw counts: the last
// spontaneous key press or left-button press, or else the moment it began watching.
class InputIdle final : public QObject {
    Q_OBJECT
public:
    // Starts watching the application's own input, once; later calls do nothing. Needs the
    // application object.
    static void follow();
    // Seconds since the last key or left click: the X server's answer, else what follow() saw.
    static double seconds();

    // The stand-in for a display without the server's answer: watches from now, on the clock.
    explicit InputIdle(QObject *parent = nullptr);
    // Whether the event is a key or left-button press of the user's own: one that came from the
    // window system, not one posted or sent by the application.
    static bool counts(const QEvent &event);
    // Seconds since the last press seen, else since the watching began.
    double since() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The X server's idle time, when the application runs on X11 and the server has the
    // screen saver extension.
    static std::optional<double> serverIdle();

    Date last;
};
