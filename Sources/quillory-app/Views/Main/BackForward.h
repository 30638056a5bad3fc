#pragma once

#include <QWidget>

class Navigation;
class ProjectBook;
class QToolButton;

// The toolbar's back and forward pair over the window's page history.
class BackForward : public QWidget {
    Q_OBJECT
public:
    BackForward(Navigation &navigation, ProjectBook &projects, QWidget *parent = nullptr);

    QToolButton *backButton() const { return back; }
    QToolButton *forwardButton() const { return forward; }

private:
    void update();

    Navigation &navigation;
    QToolButton *back;
    QToolButton *forward;
};
