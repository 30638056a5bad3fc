#pragma once

#include "Views/Clocks/ClocksCard.h"
#include "Views/Parts/CardBody.h"
#include "Views/Parts/HomeCard.h"

#include <QPointer>

#include <functional>

class AppModel;

// The rows of the Clocks card inside its Home frame; "Add city" and the "Add a city" row open
// the city finder under the card.
class ClocksBody final : public CardBody {
public:
    ClocksBody(AppModel &model, int budget, std::function<void()> adding);

    // The whole card: its frame, header action and rows.
    static HomeCard *card(AppModel &model, HomeCard::Head head, int budget, QWidget *parent = nullptr);

    Lines lines() const override { return clocks.lines(); }
    std::optional<QString> footer(int rows) const override { return clocks.footer(rows); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    QStringList describe(int rows) const override;

private:
    QPointer<AppModel> model;
    ClocksCard clocks;
    std::function<void()> adding;
};
