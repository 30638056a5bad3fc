/*
 * Checks how the index key is made, read and removed in the keyring. Reading has three outcomes
 * that callers must keep apart: a key, no key, or a Failure carrying a status. The service name
 * chosen with setService is shared static state and decides which item the calls work on, so the
 * fixture resets it around each test.
 */
#include "Index/IndexKey.h"
#include "Keychain.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Every key test runs on its own in-memory keyring under the default service.
struct IndexKeyTest : testing::Test {
    MemoryKeychain keychain;
    ScopedKeychain scoped{keychain};
    void SetUp() override { IndexKey::setService(IndexKey::defaultService); }
    void TearDown() override { IndexKey::setService(IndexKey::defaultService); }
};

} // namespace

TEST_F(IndexKeyTest, MakesAndReadsTheKeyItem)
{
    EXPECT_EQ(IndexKey::read(), std::nullopt);
    const QByteArray key = IndexKey::make();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(IndexKey::read(), key);
    ASSERT_EQ(keychain.items().size(), 1);
    // The whole item is compared, labels included, so a change to any of these texts shows up
    // here.
    EXPECT_EQ(keychain.items()[0], (Keychain::Item{"Quillory index", "index-key", "Quillory index key",
                                                   "Encrypts Quillory's index on this Mac", key}));
    // An existing item is never replaced.
    try {
        // A second make() must throw and leave the first key in place, since data encrypted under
        // that key could not be read with another.
        IndexKey::make();
        FAIL() << "made a second key";
    } catch (const IndexKey::Failure &failure) {
        EXPECT_EQ(failure.status(), -25299);
    }
    EXPECT_EQ(IndexKey::read(), key);
}

// Only a missing item may read as nullopt. A stored value of the wrong length, here 16 or 0 bytes
// instead of 32, and a keyring that cannot be reached must both throw.
TEST_F(IndexKeyTest, FailuresAreNotMissingKeys)
{
    struct Case {
        std::optional<QByteArray> stored;
        qint32 failure;
        qint32 thrown;
    } cases[] = {
        {QByteArray(16, 'k'), Keychain::success, -26275},
        {QByteArray(), Keychain::success, -26275},
        {std::nullopt, Keychain::interactionNotAllowed, -25308},
        {std::nullopt, Keychain::notAvailable, -25291},
    };
    for (const Case &c : cases) {
        MemoryKeychain own;
        ScopedKeychain scoped(own);
        if (c.stored)
            own.put({IndexKey::defaultService, "index-key", "", "", *c.stored});
        own.failure = c.failure;
        try {
            IndexKey::read();
            ADD_FAILURE() << "read without a failure: " << c.thrown;
        } catch (const IndexKey::Failure &failure) {
            EXPECT_EQ(failure.status(), c.thrown);
        }
        if (c.stored) {
            // A failed read must not alter or delete the stored value.
            EXPECT_EQ(own.items().value(0).value, *c.stored);
        }
    }
}

TEST_F(IndexKeyTest, DescribesFailures)
{
    EXPECT_EQ(IndexKey::Failure(-26275).description(), "Keychain error -26275: Unable to decode the provided data.");
    // A status without a known text still gives a complete message.
    EXPECT_EQ(IndexKey::Failure(-12345).description(), "Keychain error -12345: unknown");
    EXPECT_STREQ(IndexKey::Failure(-12345).what(), "Keychain error -12345: unknown");
}

TEST_F(IndexKeyTest, RemovesOnlyTheCheckItem)
{
    IndexKey::make();
    // Removal reports a status instead of throwing. Under the default service it refuses, so the
    // real key stays.
    EXPECT_EQ(IndexKey::removeCheckItem(), -50);
    EXPECT_EQ(keychain.items().size(), 1);

    IndexKey::setService(IndexKey::checkService);
    EXPECT_EQ(IndexKey::read(), std::nullopt);
    IndexKey::make();
    // The two services keep separate items, so making a check key leaves the real one untouched.
    EXPECT_EQ(keychain.items().size(), 2);
    EXPECT_EQ(IndexKey::removeCheckItem(), 0);
    EXPECT_EQ(IndexKey::removeCheckItem(), -25300);
    ASSERT_EQ(keychain.items().size(), 1);
    EXPECT_EQ(keychain.items()[0].service, "Quillory index");

    IndexKey::setService("Something else");
    // Any service other than the check service is refused, not just the default one.
    EXPECT_EQ(IndexKey::removeCheckItem(), -50);
}
} // namespace QUILLORY_UNITY_ID
