#pragma once

#include <QWidget>

class AppModel;
class QToolButton;

// The toolbar's back and forward pair over the window's page history.
class BackForward : public QWidget {
    Q_OBJECT
public:
    explicit BackForward(AppModel &model, QWidget *parent = nullptr);

    QToolButton *backButton() const { return back; }
    QToolButton *forwardButton() const { return forward; }

private:
    void update();

    AppModel &model;
    QToolButton *back;
    QToolButton *forward;
};
