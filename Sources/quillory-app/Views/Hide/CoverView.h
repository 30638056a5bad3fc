#pragma once

#include <QWidget>

// The content of the calculator and the blank cover under a slim strip that carries the
// honeycomb at its trailing end (the window manager draws the title bar, so the button cannot
// sit in it).
class CoverView : public QWidget {
    Q_OBJECT
public:
    // kind: "calculator" shows the calculator; any other kind is the blank cover.
    explicit CoverView(const QString &kind, QWidget *parent = nullptr);
};
