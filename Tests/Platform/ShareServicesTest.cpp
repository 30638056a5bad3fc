/*
 * Checks how items are offered to named sharing services, through the system implementation and
 * through a recording double. A service pairs a test for acceptable items with an action, and
 * perform succeeds when the service exists, accepts the items and its action reports success.
 * ShareServices::current() is shared state: provide adds to the system's services, and a
 * ScopedShareServices swaps the current object for its lifetime.
 */
#include "ShareServices.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace QUILLORY_UNITY_ID {

TEST(ShareServicesTest, ThisSystemHasNoSharingServices)
{
    SystemShareServices system;
    const QVariantList items{QString("text")};
    EXPECT_FALSE(system.has("com.apple.journal.JournalShareExtension"));
    EXPECT_FALSE(system.canPerform("com.apple.journal.JournalShareExtension", items));
    EXPECT_FALSE(system.perform("com.apple.journal.JournalShareExtension", items));
    EXPECT_FALSE(ShareServices::current().has("anything"));
}

TEST(ShareServicesTest, ProvidedServicesJoinTheSystems)
{
    QVariantList kept;
    bool keeps = true;
    // The first function accepts exactly one QString; the second does the work and reports whether
    // it succeeded. It refers to kept and keeps in this test, so it must not be called once they
    // are gone. The later service of the same name replaces it before then.
    SystemShareServices::provide("test.notebook", {[](const QVariantList &items) { return items.size() == 1 && items[0].metaType() == QMetaType::fromType<QString>(); },
                                                   [&](const QVariantList &items) {
                                                       if (keeps)
                                                           kept += items;
                                                       return keeps;
                                                   }});
    ShareServices &system = ShareServices::current();
    EXPECT_TRUE(system.has("test.notebook"));
    EXPECT_TRUE(system.canPerform("test.notebook", {QString("page")}));
    // What the service does not accept never reaches it.
    EXPECT_FALSE(system.perform("test.notebook", {QUrl("https://example.com")}));
    EXPECT_TRUE(system.perform("test.notebook", {QString("page")}));
    // The items are still accepted, but the action now reports failure, and perform passes that
    // on.
    keeps = false;
    EXPECT_FALSE(system.perform("test.notebook", {QString("lost")}));
    EXPECT_EQ(kept, QVariantList{QString("page")});
    EXPECT_FALSE(system.has("test.other"));

    // A later service of the same name takes its place.
    SystemShareServices::provide("test.notebook", {[](const QVariantList &) { return false; }, [](const QVariantList &) { return true; }});
    EXPECT_FALSE(system.canPerform("test.notebook", {QString("page")}));
}

TEST(ShareServicesTest, RecordingDoubleTakesOnlyWhatItsServicesAccept)
{
    RecordingShareServices services;
    // Takes a single item that converts to a URL, so two links at once are refused.
    services.add("links", [](const QVariantList &items) { return items.size() == 1 && items[0].canConvert<QUrl>(); });
    // Without a test of its own the service accepts whatever it is given, even an empty list.
    services.add("anything");
    {
        ScopedShareServices scope(services);
        EXPECT_EQ(&ShareServices::current(), &services);
        EXPECT_TRUE(ShareServices::current().perform("links", {QUrl("https://example.com")}));
    }
    // Leaving the block put the former object back.
    EXPECT_NE(&ShareServices::current(), &services);
    EXPECT_FALSE(services.perform("links", {QUrl("https://a"), QUrl("https://b")}));
    EXPECT_FALSE(services.perform("missing", {QString("x")}));
    EXPECT_TRUE(services.perform("anything", {}));
    // Of four calls two were refused and left no record. The assertion also protects the indexing
    // below.
    ASSERT_EQ(services.handed().size(), 2);
    EXPECT_EQ(services.handed()[0].service, "links");
    EXPECT_EQ(services.handed()[1].service, "anything");
}
} // namespace QUILLORY_UNITY_ID
