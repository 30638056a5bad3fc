#pragma once

#include "Views/Clocks/ClocksCard.h"
#include "Views/Clocks/ClockRow.h"

class ModelChanges;

// One world clock of the Clocks card, drawn from the card's row for its identifier and drawn
// again on every minute tick: dial, name, day and offset, time.
class CityRow final : public ClockRow {
    Q_OBJECT

public:
    CityRow(const ClocksCard::Parts &parts, ModelChanges &changes, const ClocksCard::Row &row, QWidget *parent = nullptr);

    const ClocksCard::Row &shown() const { return row; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void tick();
    void speak();

    ClocksCard::Parts parts;
    ClocksCard::Row row;
};
