#pragma once

#include "Model/HomeCardID.h"

#include <QStringList>
#include <QWidget>

// What hangs under the pointer while a Home card is dragged: its icons and its title on a
// capsule.
class DragChip final : public QWidget {
    Q_OBJECT

public:
    DragChip(HomeCardID card, QStringList icons, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeCardID card;
    QStringList ids;
};
