#pragma once

#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Clocks/ClockStore.h"
#include "Model/DemoState.h"
#include "QuilloryApp/Support/ModelSeam.h"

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
    // Moves both the process clock and the model's observed time.
    void setNow(Date date)
    {
        clock.set(date);
        ModelSeam::setNow(*model, date);
    }
    QStringList opened() const { return model->demoState().demoOpened; }

    const Date noon = instant;
};
