#pragma once

#include "Driver.h"
#include "ModelFixture.h"
#include "Reference.h"
#include "Screenshot.h"

#include <QFont>
#include <QLocale>

namespace PageFixture {

// The demo run at a fixed instant (Wednesday 12 March 2025, 9:30 in New York), in a fixed zone
// and locale (en_US) and with a pinned font (DejaVu Sans), so a page's dump and pictures read the
// same on every machine and every day.
class Test : public ModelFixture::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr const char *zone = "America/New_York";
    ModelFixture::ScopedMachineZone machineZone{zone};
    const Date instant = ModelFixture::at(zone, 2025, 3, 12, 9, 30);
    std::unique_ptr<AppModel> model;

private:
    QLocale locale;
    QFont font;
};

}
