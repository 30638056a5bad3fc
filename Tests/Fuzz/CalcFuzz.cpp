// The calculator's typed sums, and the display and copy forms of what they give.
#include "FuzzTarget.h"

#include "Calc.h"

#include <cmath>

QUILLORY_FUZZ_TARGET(Calc)
{
    if (const auto value = Calc::evaluate(Fuzz::text(input))) {
        Calc::format(*value);
        // The copy form of an everyday magnitude reads back.
        const double size = std::fabs(*value);
        if (size >= 1e-9 && size < 1e15 && !Calc::evaluate(Calc::plain(*value)))
            abort();
    }
}
