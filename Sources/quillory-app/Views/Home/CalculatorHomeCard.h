#pragma once

#include "Views/Parts/CardBody.h"

// The Calculator card's content: the shared calculator without its own heading and panel, at
// most 380 wide and centred in the card. Its display keeps the calculator's own menu; a click
// anywhere else brings up the card's. The card is never built again while it shows, so a sum
// being typed survives an index change or a new width.
class CalculatorHomeCard final : public CardBody {
public:
    static constexpr int widest = 380;

    Lines lines() const override { return {}; }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    bool lasting() const override { return true; }

private:
    // The calculator's own height, measured once.
    mutable std::optional<int> natural;
};
