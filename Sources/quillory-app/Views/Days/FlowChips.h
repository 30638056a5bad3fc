#pragma once

#include "Model/Item.h"

#include <QWidget>

// The all-day events of a day as one row of chips after "All day": each a dot in the event's
// colour and its title on a capsule of that colour. The chips stay on one line.
class FlowChips final : public QWidget {
    Q_OBJECT

public:
    explicit FlowChips(QList<Item> items, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Item> items;
};
