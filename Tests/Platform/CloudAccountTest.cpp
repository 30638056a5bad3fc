/*
 * Checks what CloudAccount makes of an account file and a keychain password: a status, an identity
 * and, when something is wrong, a problem text. The fixture swaps in a keychain held in memory and
 * starts each test without an account file. Tests write the file, store or remove a password and
 * call read again, which takes both as they are at that moment. Two tests call safeURL and change
 * directly, with no file needed.
 */
#include "CloudAccount.h"
#include "Keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

const QByteArray secret = "share-password-1234";

class CloudAccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(QFileInfo(CloudAccount::file()).path());
        // A file left at this shared path by an earlier run would otherwise count as an account.
        QFile::remove(CloudAccount::file());
    }
    void TearDown() override { QFile::remove(CloudAccount::file()); }

    void writeFile(const QByteArray &bytes)
    {
        QFile file(CloudAccount::file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The password is filed under the user's name, so one stored for ann is of no use to an
    // account file that names bob.
    void storePassword(const QString &user) { keychain.put({CloudAccount::keychainService, user, QString(), QString(), secret}); }

    MemoryKeychain keychain;
    // Declared after keychain on purpose of order: members are built from top to bottom and
    // destroyed in reverse, so the keychain outlives the scope that refers to it.
    ScopedKeychain scoped{keychain};
};

TEST_F(CloudAccountTest, TheStatusIsReadLocally)
{
    EXPECT_EQ(CloudAccount::read().status, CloudAccount::Status::noAccount);
    EXPECT_EQ(CloudAccount::read().identity(), std::nullopt);

    writeFile(R"({"url":"https://dav.example.org/remote/","user":"ann"})");
    CloudAccount::Reading reading = CloudAccount::read();
    // A named account without a password is a state of its own, apart from having no account and
    // from a failed lookup.
    EXPECT_EQ(reading.status, CloudAccount::Status::temporarilyUnavailable);
    EXPECT_EQ(reading.url, QUrl(text("https://dav.example.org/remote/")));
    EXPECT_EQ(reading.user, text("ann"));
    EXPECT_TRUE(reading.password.isEmpty());

    storePassword(text("ann"));
    reading = CloudAccount::read();
    EXPECT_EQ(reading.status, CloudAccount::Status::available);
    EXPECT_EQ(reading.password, secret);
    // The identity is the user, a space and the URL without its trailing slash.
    EXPECT_EQ(reading.identity(), text("ann https://dav.example.org/remote"));

    // The password is still stored, but a keychain that refuses to answer must not be taken for
    // one that holds no password. The status becomes undetermined and a problem is given.
    keychain.failure = Keychain::interactionNotAllowed;
    reading = CloudAccount::read();
    EXPECT_EQ(reading.status, CloudAccount::Status::couldNotDetermine);
    EXPECT_TRUE(reading.password.isEmpty());
    EXPECT_FALSE(reading.problem.isEmpty());
}

TEST_F(CloudAccountTest, AnAccountFileItCantUseCantDetermineTheStatus)
{
    // With the password in place, only the file can be the reason for the failures below.
    storePassword(text("ann"));
    // In order: no JSON, an array for an object, no user, an empty user, a number for the URL,
    // plain http to another host, and a login inside the URL.
    const QList<QByteArray> files{
        "not json",
        R"(["https://dav.example.org/","ann"])",
        R"({"url":"https://dav.example.org/"})",
        R"({"url":"https://dav.example.org/","user":""})",
        R"({"url":7,"user":"ann"})",
        R"({"url":"http://dav.example.org/","user":"ann"})",
        R"({"url":"https://ann:pw@dav.example.org/","user":"ann"})",
    };
    for (const QByteArray &bytes : files) {
        writeFile(bytes);
        const CloudAccount::Reading reading = CloudAccount::read();
        EXPECT_EQ(reading.status, CloudAccount::Status::couldNotDetermine) << bytes.constData();
        EXPECT_FALSE(reading.problem.isEmpty()) << bytes.constData();
        // The problem text may be shown or logged, so the stored password must not turn up in it.
        EXPECT_FALSE(reading.problem.toUtf8().contains(secret));
        EXPECT_TRUE(reading.password.isEmpty()) << bytes.constData();
    }
}

TEST_F(CloudAccountTest, PlainHttpGoesOnlyToThisComputer)
{
    // Plain http passes for the whole 127 block, localhost and the IPv6 loopback. Names that
    // merely begin like one of these are refused, and so is the loopback address in its
    // IPv4-mapped IPv6 form. Over https a login, a query or a fragment is still refused.
    const QList<std::pair<const char *, bool>> table{
        {"https://dav.example.org/remote.php/dav/files/ann/", true},
        {"https://192.0.2.7:8443/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.200.3.4/dav/", true},
        {"http://localhost/", true},
        {"http://[::1]:8080/", true},
        {"http://dav.example.org/", false},
        {"http://192.0.2.7/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://localhost.example.org/", false},
        {"http://[::ffff:7f00:1]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///home/ann/share", false},
        {"https://ann:pw@dav.example.org/", false},
        {"https://dav.example.org/?next=elsewhere", false},
        {"https://dav.example.org/#top", false},
        {"dav.example.org/share", false},
        {"", false},
    };
    // Strict mode keeps QUrl from repairing malformed text before the check sees it.
    for (const auto &[url, safe] : table)
        EXPECT_EQ(CloudAccount::safeURL(QUrl(text(url), QUrl::StrictMode)), safe) << url;
}

TEST_F(CloudAccountTest, AChangedUrlOrUserIsAnotherAccount)
{
    const std::optional<QString> none;
    const std::optional<QString> ann = text("ann https://dav.example.org");
    const std::optional<QString> bob = text("bob https://dav.example.org");
    // change compares two identities, where no value stands for no account.
    EXPECT_EQ(CloudAccount::change(none, none), std::nullopt);
    EXPECT_EQ(CloudAccount::change(ann, ann), std::nullopt);
    EXPECT_EQ(CloudAccount::change(none, ann), CloudAccount::Change::signIn);
    EXPECT_EQ(CloudAccount::change(ann, none), CloudAccount::Change::signOut);
    EXPECT_EQ(CloudAccount::change(ann, bob), CloudAccount::Change::switchAccounts);

    storePassword(text("ann"));
    storePassword(text("bob"));
    // Writes the file and reads the account anew, so each comparison below differs only in the
    // file's content.
    const auto identity = [this](const QByteArray &file) {
        writeFile(file);
        return CloudAccount::read().identity();
    };
    const std::optional<QString> first = identity(R"({"url":"https://dav.example.org/share","user":"ann"})");
    EXPECT_EQ(identity(R"({"url":"https://dav.example.org/share/","user":"ann"})"), first) << "a trailing slash is the same share";
    EXPECT_NE(identity(R"({"url":"https://dav.example.org/other","user":"ann"})"), first);
    EXPECT_NE(identity(R"({"url":"https://dav.example.org/share","user":"bob"})"), first);
    // Without its password the account is still the one named.
    keychain.remove(CloudAccount::keychainService, text("ann"));
    // The identity rests on the file alone. Were it empty without a password, change would report
    // a sign-out here.
    EXPECT_EQ(identity(R"({"url":"https://dav.example.org/share","user":"ann"})"), first);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
