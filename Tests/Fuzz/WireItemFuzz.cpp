// The sync record's field as it comes back from the cloud.
#include "FuzzTarget.h"

#include "CloudSync/WireItem.h"

QUILLORY_FUZZ_TARGET(WireItem)
{
    if (const auto wire = WireItem::fromJson(input)) {
        wire->json();
        if (const auto item = wire->item())
            WireItem::encode(*item);
    }
    WireItem::decode(input);
}
