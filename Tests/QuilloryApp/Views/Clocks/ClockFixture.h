#pragma once

#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Clocks/ClockStore.h"
#include "Model/DemoState.h"
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Clocks/AlarmsCard.h"
#include "Views/Clocks/ClocksCard.h"

// A demo model on a machine in London, in January, whose clock store the test fills.
class ClockFixture : public PageFixture::Test {
protected:
    ClockFixture() : Test(PageFixture::londonWinter) {}

    void SetUp() override
    {
        PageFixture::Test::SetUp();
        store().setCities({});
        store().setAlarms({});
        store().setTimers({});
        store().setCanRing(true);
    }

    ClockStore &store() { return model->clocks(); }

    // The parts the Home cards give the two clock cards.
    ClocksCard::Parts clocksParts() const { return {.clocks = model->clocks(), .time = model->time(), .actions = model->actions()}; }
    AlarmsCard::Parts alarmsParts() const
    {
        return {.clocks = model->clocks(), .time = model->time(), .tasks = model->tasks(), .actions = model->actions()};
    }
    // Moves both the process clock and the model's observed time.
    void setNow(Date date)
    {
        clock.set(date);
        ModelSeam::setNow(*model, date);
    }
    QStringList opened() const { return model->demoState().demoOpened; }

    const Date noon = instant;
};
