// The RTF documents of Stickies.
#include "FuzzTarget.h"

#include "Connectors/RtfText.h"

QUILLORY_FUZZ_TARGET(RtfText)
{
    RtfText::plainText(input);
}
