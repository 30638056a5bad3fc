#pragma once

#include <QObject>

class AppModel;

// Keeps the menus in step with the model without a menu being opened: the first change of
// anything MenuState reads starts one refill 60 ms later, after which watching starts again.
class MenuSync : public QObject {
    Q_OBJECT
public:
    static constexpr double delay = 0.06;

    static MenuSync &shared();

    // Starts watching the model; returns at once. There is no refill before the first change.
    static void follow(AppModel &model);
    // Refills every menu now.
    static void fill();

signals:
    // Each menu rebuilds its titles, shortcuts and enabled states from a fresh MenuState.
    void refill();
};
