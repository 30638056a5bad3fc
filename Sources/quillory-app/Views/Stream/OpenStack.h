#pragma once

#include "Model/ItemStack.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppModel;
class CardGrid;
class QLabel;

// An open stack on the Stream, as its own block: a faint rounded panel headed by the app's
// icon, the stack's label, its day word and "Collapse", over the grid of its items' cards,
// which the page gives.
class OpenStack final : public QWidget {
    Q_OBJECT

public:
    OpenStack(AppModel &model, ItemStack stack, std::function<void()> close, CardGrid *cards, QWidget *parent = nullptr);

    const ItemStack &stack() const { return shown; }
    void setStack(const ItemStack &stack);
    CardGrid &cards() const { return *grid; }
    // The day word follows the clock.
    void refreshTimes();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<AppModel> model;
    ItemStack shown;
    CardGrid *grid;
    QWidget *icon;
    QLabel *label;
    QLabel *day;
};
