/*
 * Fixes the raw values, titles and order of the Reach cases and checks that each raw value reads
 * back as its case.
 */
#include "Agent/Reach.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(Reach, RawValuesTitlesAndOrder)
{
    EXPECT_EQ(ReachInfo::allCases(), (QList<Reach>{Reach::off, Reach::read, Reach::write}));
    const QList<std::tuple<Reach, QString, QString>> rows{
        {Reach::off, "off", "Off"}, {Reach::read, "read", "Read"}, {Reach::write, "write", "Read and add"}};
    for (const auto &[reach, raw, title] : rows) {
        EXPECT_EQ(rawValue(reach), raw);
        EXPECT_EQ(ReachInfo::title(reach), title);
        EXPECT_EQ(ReachInfo::fromRaw(raw), reach);
    }
    // Reading is exact: case and spaces count, and an unknown word is no reach.
    for (const char *other : {"Read", "WRITE", "", " off", "none"})
        EXPECT_EQ(ReachInfo::fromRaw(QString::fromUtf8(other)), std::nullopt) << other;
}
} // namespace QUILLORY_UNITY_ID
