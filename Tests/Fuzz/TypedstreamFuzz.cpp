// The archived attributed strings of the message store.
#include "FuzzTarget.h"

#include "Connectors/Typedstream.h"

QUILLORY_FUZZ_TARGET(Typedstream)
{
    Typedstream::text(input);
}
