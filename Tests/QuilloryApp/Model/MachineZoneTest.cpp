// The kept machine zone follows TZ as the lookup it saves would.
#include "Model/MachineZone.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(MachineZone, FollowsTZAsItChanges)
{
    for (const char *zone : {"Europe/Berlin", "Asia/Tokyo", "Asia/Tokyo", "America/Los_Angeles"}) {
        const ModelFixture::ScopedMachineZone machine(zone);
        EXPECT_EQ(MachineZone::current().id(), QByteArray(zone));
        EXPECT_EQ(MachineZone::current(), QTimeZone::systemTimeZone()) << zone;
    }
    EXPECT_EQ(MachineZone::current(), QTimeZone::systemTimeZone());
}
} // namespace QUILLORY_UNITY_ID
