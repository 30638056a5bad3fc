#pragma once

#include "Model/Item.h"
#include "Views/Home/CardBody.h"
#include "Views/Home/HomeRow.h"
#include "Views/Home/NoteLine.h"

#include <QList>

// What a card that lists items works out from the model when it is made: the row counts it can
// be drawn with, and for a row count its footer, its note and its rows.
class RowsCard {
public:
    virtual ~RowsCard() = default;

    virtual CardBody::Lines lines() const = 0;
    virtual std::optional<QString> footer(int) const { return std::nullopt; }
    // Above the rows; none for none.
    virtual std::optional<NoteLine> note() const = 0;
    virtual QList<HomeRow> rows(int count) const = 0;
    // A quotation at the bottom of the card.
    virtual std::optional<Item> quote() const { return std::nullopt; }
};
