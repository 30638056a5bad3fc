#pragma once

#include "Model/HomeCardID.h"

#include <QPointer>
#include <QWidget>

class HomeLayout;
class QLabel;
class QPushButton;
class QToolButton;

// The bar over the Home grid while customizing, or while Home has no cards: a hint, a menu
// that adds back the cards taken off Home, and Reset to the standard cards.
class CustomizeBar final : public QWidget {
    Q_OBJECT

public:
    explicit CustomizeBar(HomeLayout &home, QWidget *parent = nullptr);

    // The cards not on Home, in the standard order.
    QList<HomeCardID> removed() const;
    QString hint() const;
    QString addLabel() const;
    bool resetEnabled() const;
    void reset();
    void refresh();

    QToolButton *addButton() const { return adder; }
    QPushButton *resetButton() const { return resetter; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<HomeLayout> home;
    QLabel *text;
    QToolButton *adder;
    QPushButton *resetter;
};
