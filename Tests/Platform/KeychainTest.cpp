/*
 * Checks the keychain interface against an in-memory store and against the Secret Service, then
 * checks the random buffer fill. The two cases that store items in a real service need a private
 * keyring: without one, the test has itself run again by name and returns, so its real assertions
 * take place in that second run. The remaining cases run directly in this process. A lookup has to
 * keep three outcomes apart, found, missing and failed, because a caller that took a failure for a
 * missing item would draw the wrong conclusion about what is stored.
 */
#include "Keychain.h"
#include "PrivateKeyring.h"
#include "SecureRandom.h"
#include "TestMain.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>

namespace QUILLORY_UNITY_ID {

TEST(KeychainTest, MemoryDoubleKeepsFoundNotFoundAndErrorsApart)
{
    MemoryKeychain keychain;
    const Keychain::Item item{"svc", "acct", "label", "what it is", QByteArray("secret")};

    EXPECT_TRUE(keychain.find("svc", "acct").notFound());
    EXPECT_EQ(keychain.add(item), Keychain::success);
    EXPECT_EQ(keychain.add(item), Keychain::duplicateItem);
    const auto found = keychain.find("svc", "acct");
    EXPECT_TRUE(found.found());
    EXPECT_EQ(found.value, "secret");
    EXPECT_TRUE(keychain.find("svc", "other").notFound());

    // The item is still stored at this point, so the lookup has to report the failure itself:
    // neither found nor notFound may hold.
    keychain.failure = Keychain::interactionNotAllowed;
    const auto locked = keychain.find("svc", "acct");
    EXPECT_FALSE(locked.found());
    EXPECT_FALSE(locked.notFound());
    // Cleared before the removals, which are judged by what is stored: the first finds the item,
    // the second finds it gone.
    keychain.failure = Keychain::success;

    EXPECT_EQ(keychain.remove("svc", "acct"), Keychain::success);
    EXPECT_EQ(keychain.remove("svc", "acct"), Keychain::itemNotFound);
}

TEST(KeychainTest, ScopedKeychainInstallsAndRestores)
{
    MemoryKeychain outer, inner;
    // The scopes nest, so the end of the inner one has to bring back the outer double, not some
    // default keychain.
    ScopedKeychain a(outer);
    {
        ScopedKeychain b(inner);
        EXPECT_EQ(&Keychain::current(), &inner);
    }
    EXPECT_EQ(&Keychain::current(), &outer);
}

TEST(KeychainTest, MessagesAreEmptyForUnknownStatuses)
{
    EXPECT_EQ(Keychain::message(Keychain::itemNotFound), "The specified item could not be found in the keychain.");
    EXPECT_TRUE(Keychain::message(-1).isEmpty());
}

TEST(KeychainTest, SecretServiceWithoutABusIsAnErrorNotAMissingItem)
{
    // The environment belongs to the whole process, so the address is put back right after the
    // lookup, before any expectation is checked.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + TestMain::scratch() + "/no-bus").toUtf8());
    SecretServiceKeychain keychain;
    const auto lookup = keychain.find("Quillory keychain test", "index-key");
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    EXPECT_FALSE(lookup.found());
    EXPECT_FALSE(lookup.notFound());
    EXPECT_EQ(lookup.status, Keychain::notAvailable);
}

TEST(KeychainTest, SecretServiceStoresFindsAndRemoves)
{
    // The run without a private keyring starts this test again and leaves; only the second run
    // goes on below. The isRunAgain check stops an endless chain: a second run that still has no
    // keyring fails instead of starting a third. The name passed must match the suite and test
    // name above.
    if (!PrivateKeyring::here()) {
        ASSERT_FALSE(PrivateKeyring::isRunAgain()) << "the private keyring did not start";
        PrivateKeyring::runAgain(QStringLiteral("KeychainTest.SecretServiceStoresFindsAndRemoves"));
        return;
    }
    SecretServiceKeychain keychain;
    const QString service = QStringLiteral("Quillory keychain test");
    // An item left from before would make the add below report a duplicate. The result is ignored,
    // since finding nothing to remove is the normal case.
    keychain.remove(service, "index-key");
    ASSERT_EQ(keychain.add({service, "index-key", "Quillory keychain test", "test item", QByteArray(32, 'k')}),
              Keychain::success);
    // Label, description and value all differ here, yet it is a duplicate: service and account
    // alone identify an item. The find after it shows that the first value was kept.
    EXPECT_EQ(keychain.add({service, "index-key", "x", "x", "y"}), Keychain::duplicateItem);
    EXPECT_EQ(keychain.find(service, "index-key").value, QByteArray(32, 'k'));
    EXPECT_EQ(keychain.remove(service, "index-key"), Keychain::success);
    EXPECT_TRUE(keychain.find(service, "index-key").notFound());
}

namespace {

// What `secret-tool search --all` says of the items of that service and account: one block
// each, starting with its path in brackets.
QString describedItems(const QString &service, const QString &account)
{
    QProcess search;
    // readAll returns the standard output channel, so merging also brings in what the tool writes
    // to standard error.
    search.setProcessChannelMode(QProcess::MergedChannels);
    search.start(QStandardPaths::findExecutable(QStringLiteral("secret-tool")),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), service,
                  QStringLiteral("account"), account});
    // After a timeout the process is killed and waited for once more, so that it has ended before
    // the QProcess is destroyed.
    if (!search.waitForFinished(20000)) {
        search.kill();
        search.waitForFinished(5000);
    }
    return QString::fromUtf8(search.readAll());
}

} // namespace

TEST(KeychainTest, AnItemStoredByAnotherProgramIsFoundKeptAndRemoved)
{
    if (!PrivateKeyring::here()) {
        ASSERT_FALSE(PrivateKeyring::isRunAgain()) << "the private keyring did not start";
        PrivateKeyring::runAgain(QStringLiteral("KeychainTest.AnItemStoredByAnotherProgramIsFoundKeptAndRemoved"));
        return;
    }
    SecretServiceKeychain keychain;
    const QString service = QStringLiteral("Quillory cloud account");
    ASSERT_EQ(PrivateKeyring::storeWithSecretTool(QStringLiteral("my share"), service, QStringLiteral("robin"), "pass word"),
              QString());
    const Keychain::Lookup lookup = keychain.find(service, QStringLiteral("robin"));
    EXPECT_EQ(lookup.status, Keychain::success);
    EXPECT_EQ(lookup.value, "pass word");
    // Both lookups are near misses, a longer account and a service that is only the beginning of
    // the stored one: attributes must match as a whole.
    EXPECT_TRUE(keychain.find(service, QStringLiteral("robin2")).notFound());
    EXPECT_TRUE(keychain.find(QStringLiteral("Quillory cloud"), QStringLiteral("robin")).notFound());

    // Never a second item beside it, and its password stays.
    EXPECT_EQ(keychain.add({service, QStringLiteral("robin"), QStringLiteral("x"), QStringLiteral("x"), "other"}),
              Keychain::duplicateItem);
    // Each item's block starts with its path in brackets, so counting "[/" counts the items.
    EXPECT_EQ(describedItems(service, QStringLiteral("robin")).count(QStringLiteral("[/")), 1);
    EXPECT_EQ(keychain.find(service, QStringLiteral("robin")).value, "pass word");

    // What we add ourselves still carries our own schema.
    ASSERT_EQ(keychain.add({service, QStringLiteral("kim"), QStringLiteral("x"), QStringLiteral("x"), "kims"}), Keychain::success);
    EXPECT_TRUE(describedItems(service, QStringLiteral("kim")).contains(QStringLiteral("schema = com.pemvar.quillory.GenericPassword")));

    EXPECT_EQ(keychain.remove(service, QStringLiteral("robin")), Keychain::success);
    EXPECT_TRUE(keychain.find(service, QStringLiteral("robin")).notFound());
    EXPECT_EQ(describedItems(service, QStringLiteral("robin")).count(QStringLiteral("[/")), 0);
    EXPECT_EQ(keychain.remove(service, QStringLiteral("robin")), Keychain::itemNotFound);
    // Same service, other account: removing robin's item must leave kim's alone.
    EXPECT_EQ(keychain.find(service, QStringLiteral("kim")).value, "kims");
}

TEST(SecureRandomTest, FillsTheWholeBufferWithFreshBytes)
{
    // Both buffers start as zeros, so a fill that did nothing would leave them equal and fail the
    // comparison below.
    QByteArray a(4096, '\0'), b(4096, '\0');
    ASSERT_EQ(SecureRandom::fill(a), 0);
    ASSERT_EQ(SecureRandom::fill(b), 0);
    EXPECT_NE(a, b);
    // A buffer left zero in its last part would show as a long run of zero bytes.
    EXPECT_NE(a.right(64), QByteArray(64, '\0'));
}
} // namespace QUILLORY_UNITY_ID
