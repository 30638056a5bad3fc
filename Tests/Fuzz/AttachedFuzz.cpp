// An item's files in their stored form.
#include "FuzzTarget.h"

#include "Model/Attached.h"

QUILLORY_FUZZ_TARGET(Attached)
{
    const QList<Attached> files = Attached::stored(Fuzz::text(input));
    // What was read is stored and read back the same.
    if (Attached::stored(Attached::stored(files)) != files)
        abort();
}
