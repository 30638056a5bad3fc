#include "ShareServices.h"

#include <gtest/gtest.h>

#include <QUrl>

TEST(ShareServicesTest, ThisSystemHasNoSharingServices)
{
    SystemShareServices system;
    const QVariantList items{QString("text")};
    EXPECT_FALSE(system.has("com.apple.journal.JournalShareExtension"));
    EXPECT_FALSE(system.canPerform("com.apple.journal.JournalShareExtension", items));
    EXPECT_FALSE(system.perform("com.apple.journal.JournalShareExtension", items));
    EXPECT_FALSE(ShareServices::current().has("anything"));
}

TEST(ShareServicesTest, RecordingDoubleTakesOnlyWhatItsServicesAccept)
{
    RecordingShareServices services;
    services.add("links", [](const QVariantList &items) { return items.size() == 1 && items[0].canConvert<QUrl>(); });
    services.add("anything");
    {
        ScopedShareServices scope(services);
        EXPECT_EQ(&ShareServices::current(), &services);
        EXPECT_TRUE(ShareServices::current().perform("links", {QUrl("https://example.com")}));
    }
    EXPECT_NE(&ShareServices::current(), &services);
    EXPECT_FALSE(services.perform("links", {QUrl("https://a"), QUrl("https://b")}));
    EXPECT_FALSE(services.perform("missing", {QString("x")}));
    EXPECT_TRUE(services.perform("anything", {}));
    ASSERT_EQ(services.handed().size(), 2);
    EXPECT_EQ(services.handed()[0].service, "links");
    EXPECT_EQ(services.handed()[1].service, "anything");
}
