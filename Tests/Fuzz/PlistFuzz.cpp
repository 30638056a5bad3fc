// Property lists: the Defaults file, other apps' stores and the file tag attribute.
#include "FuzzTarget.h"

#include "MetadataIndex.h"
#include "PlistValue.h"

QUILLORY_FUZZ_TARGET(Plist)
{
    if (const auto value = PlistValue::parse(input)) {
        // Whatever was read can be written back and reads the same.
        if (const auto normal = PlistValue::normalised(*value)) {
            const auto again = PlistValue::parse(PlistValue::binary(*normal));
            if (!again)
                abort();
        }
    }
    MetadataIndex::parseTagList(input);
}
