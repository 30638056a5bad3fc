#pragma once

#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/Clocks/ClockStore.h"
#include "Model/DemoState.h"
#include "QuilloryApp/Support/ModelSeam.h"

#include <QLocale>

// A demo model on a machine in London, in January, in en_US, whose clock store the test fills.
class ClockFixture : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock.set(noon);
        model = make({QStringLiteral("--demo")});
        spin();
        store().setCities({});
        store().setAlarms({});
        store().setTimers({});
        store().setCanRing(true);
    }
    void TearDown() override
    {
        model.reset();
        QLocale::setDefault(locale);
        ModelFixture::Test::TearDown();
    }

    ClockStore &store() { return model->clocks(); }
    // Moves both the process clock and the model's observed time.
    void setNow(Date date)
    {
        clock.set(date);
        ModelSeam::setNow(*model, date);
    }
    QStringList opened() const { return model->demoState().demoOpened; }

    ModelFixture::ScopedMachineZone machineZone{"Europe/London"};
    const Date noon = ModelFixture::at("Europe/London", 2026, 1, 15, 12);
    std::unique_ptr<AppModel> model;

private:
    QLocale locale = QLocale();
};
