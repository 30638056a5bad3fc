#pragma once

#include "Date.h"
#include "Model/ItemStack.h"

#include <QWidget>

#include <functional>

class QLabel;

// The head of an open stack on the Stream, over the grid of its items' cards: the app's icon,
// the stack's label, its day word and "Collapse" on a faint rounded panel.
class OpenStack final : public QWidget {
    Q_OBJECT

public:
    OpenStack(const ItemStack &stack, Date now, std::function<void()> close, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
