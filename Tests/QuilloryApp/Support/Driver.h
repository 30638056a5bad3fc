#pragma once

#include "Checks/UiDriver.h"

// The UI driver in a widget test: the checks' own finding, clicking and typing, with the wait for
// a page serving the event loop, the clock standing still.
class Driver : public UiDriver {
public:
    using UiDriver::UiDriver;

    // Whether the page of that title shows within the limit; when not, the test fails with the
    // title shown instead. Hides the checks' wait on the process clock, which a test's virtual
    // clock would hold up.
    bool waitForPage(const QString &title, int milliseconds = 5000) const;
};
