#pragma once

#include "Views/Home/CardBody.h"

// The Calculator card's content: the shared calculator without its own heading and panel, at
// most 380 wide and centred in the card. Its display keeps the calculator's own menu; a click
// anywhere else brings up the card's.
class CalculatorHomeCard final : public CardBody {
public:
    static constexpr int widest = 380;

    Lines lines() const override { return {}; }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;

private:
    // The calculator's own height, measured once.
    mutable std::optional<int> natural;
};
