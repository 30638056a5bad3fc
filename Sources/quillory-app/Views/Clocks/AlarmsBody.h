#pragma once

#include "Views/Clocks/AlarmsCard.h"
#include "Views/Parts/CardBody.h"
#include "Views/Parts/HomeCard.h"

#include <functional>

class Navigation;

// The rows of the alarms and timers card inside its Home frame; "New alarm" and the "Set an
// alarm" row open the alarm editor under the card.
class AlarmsBody final : public CardBody {
public:
    struct Parts {
        AlarmsCard::Parts card;
        Navigation &navigation;
    };

    AlarmsBody(const Parts &parts, int budget, std::function<void()> adding);

    // The whole card: its frame, header action, "Open Clock" link and rows.
    static HomeCard *card(const Parts &parts, HomeCard::Head head, int budget, QWidget *parent = nullptr);

    Lines lines() const override { return alarms.lines(); }
    std::optional<QString> footer(int rows) const override { return alarms.footer(rows); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    QStringList describe(int rows) const override;

private:
    Parts parts;
    AlarmsCard alarms;
    std::function<void()> adding;
};
