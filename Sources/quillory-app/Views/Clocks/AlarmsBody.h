#pragma once

#include "Views/Clocks/AlarmsCard.h"
#include "Views/Parts/CardBody.h"
#include "Views/Parts/HomeCard.h"

#include <QPointer>

#include <functional>

class AppModel;

// The rows of the alarms and timers card inside its Home frame; "New alarm" and the "Set an
// alarm" row open the alarm editor under the card.
class AlarmsBody final : public CardBody {
public:
    AlarmsBody(AppModel &model, int budget, std::function<void()> adding);

    // The whole card: its frame, header action, "Open Clock" link and rows.
    static HomeCard *card(AppModel &model, HomeCard::Head head, int budget, QWidget *parent = nullptr);

    Lines lines() const override { return alarms.lines(); }
    std::optional<QString> footer(int rows) const override { return alarms.footer(rows); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    QStringList describe(int rows) const override;

private:
    QPointer<AppModel> model;
    AlarmsCard alarms;
    std::function<void()> adding;
};
