#pragma once

#include "Views/Home/CardBody.h"
#include "Views/Home/RowsCard.h"

#include <memory>

class AppModel;

// A listing card in its frame: its note, its rows and its quotation, stacked by Fill.
class RowsBody final : public CardBody {
public:
    RowsBody(AppModel &model, std::unique_ptr<RowsCard> card);

    const RowsCard &card() const { return *listing; }

    Lines lines() const override { return listing->lines(); }
    std::optional<QString> footer(int rows) const override { return listing->footer(rows); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;

private:
    AppModel &model;
    std::unique_ptr<RowsCard> listing;
};
