#pragma once

#include "Views/Clocks/ClocksCard.h"
#include "Views/Clocks/ClockRow.h"

#include <QPointer>

class AppModel;

// One world clock of the Clocks card, drawn from the card's row for its identifier and drawn
// again on every tick of the model's clock: dial, name, day and offset, time.
class CityRow final : public ClockRow {
    Q_OBJECT

public:
    CityRow(AppModel &model, const ClocksCard::Row &row, QWidget *parent = nullptr);

    const ClocksCard::Row &shown() const { return row; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void tick();
    void speak();

    QPointer<AppModel> model;
    ClocksCard::Row row;
};
