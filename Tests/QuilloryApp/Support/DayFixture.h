#pragma once

#include "ModelFixture.h"

#include <QLocale>

// The day pages' and time blocks' tests: Berlin as the machine's zone, en_US, and a clock on
// Thursday 13 March 2025, 10:30 there.
namespace DayFixture {

inline constexpr const char *zone = "Europe/Berlin";

// A wall-clock time of 2025 in Berlin.
inline Date berlin(int month, int day, int hour = 0, int minute = 0)
{
    return ModelFixture::at(zone, 2025, month, day, hour, minute);
}

class Test : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock.set(berlin(3, 13, 10, 30));
    }

    void TearDown() override
    {
        QLocale::setDefault(locale);
        ModelFixture::Test::TearDown();
    }

    ModelFixture::ScopedMachineZone machineZone{zone};

private:
    QLocale locale;
};

} // namespace DayFixture
