#pragma once

#include <QWidget>

// The content of the calculator and the blank cover under a slim strip that carries the
// honeycomb at its trailing end (the window manager draws the title bar, so the button cannot
// sit in it).
class CoverView : public QWidget {
    Q_OBJECT
public:
    // What the blank cover says in place of a browser whose engine could not be loaded.
    static const QString browserFailed;

    // kind: "calculator" shows the calculator; any other kind is the blank cover, which shows
    // problem, when given, in its middle.
    explicit CoverView(const QString &kind, const QString &problem = QString(), QWidget *parent = nullptr);
};
