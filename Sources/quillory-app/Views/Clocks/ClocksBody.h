#pragma once

#include "Views/Clocks/ClocksCard.h"
#include "Views/Parts/CardBody.h"
#include "Views/Parts/HomeCard.h"

#include <functional>

class ModelChanges;
class Navigation;

// The rows of the Clocks card inside its Home frame; "Add city" and the "Add a city" row open
// the city finder under the card.
class ClocksBody final : public CardBody {
public:
    struct Parts {
        ClocksCard::Parts card;
        Navigation &navigation;
        ModelChanges &changes;
    };

    ClocksBody(const Parts &parts, int budget, std::function<void()> adding);

    // The whole card: its frame, header action and rows.
    static HomeCard *card(const Parts &parts, HomeCard::Head head, int budget, QWidget *parent = nullptr);

    Lines lines() const override { return clocks.lines(); }
    std::optional<QString> footer(int rows) const override { return clocks.footer(rows); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    QStringList describe(int rows) const override;

private:
    Parts parts;
    ClocksCard clocks;
    std::function<void()> adding;
};
