// A plan in the form the index keeps it.
#include "FuzzTarget.h"

#include "Plans/Plans.h"

QUILLORY_FUZZ_TARGET(Plan)
{
    if (const auto plan = Plans::decode(Fuzz::text(input))) {
        const QString again = Plans::encode(*plan);
        if (!again.isEmpty() && Plans::decode(again) != plan)
            abort();
    }
}
