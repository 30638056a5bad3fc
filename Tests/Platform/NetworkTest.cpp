/*
 * Checks where the process gets its certificate authorities and its proxy from. authorities()
 * reads them through a lookup function, so its test passes made-up variables without touching the
 * environment. configure() works on the real environment and changes Qt's process-wide defaults,
 * so its tests set scoped variables first and the fixture puts the defaults back.
 */
#include "Network.h"
#include "ScopedEnv.h"
#include "TestAuthority.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <gtest/gtest.h>

#include <algorithm>

namespace QUILLORY_UNITY_ID {

namespace {

// A failed ASSERT here leaves this helper, not the calling test, which goes on with the file
// missing.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two authorities lie in the folder as separate files beside one that holds no
        // certificate, and the same two lie together in the bundle.
        QDir().mkpath(folder);
        write(folder + QStringLiteral("/one.pem"), first.pem());
        write(folder + QStringLiteral("/two.pem"), second.pem());
        write(folder + QStringLiteral("/notes.txt"), "no certificate here");
        write(bundle, first.pem() + second.pem());
    }

    // configure() changes the whole process: what it set goes back as it was.
    void TearDown() override
    {
        QSslConfiguration::setDefaultConfiguration(saved);
        QNetworkProxyFactory::setUseSystemConfiguration(false);
    }

    const QString folder = TestMain::scratch() + QStringLiteral("/network-cas");
    const QString bundle = TestMain::scratch() + QStringLiteral("/network-bundle.pem");
    TestAuthority first;
    TestAuthority second;
    // Initialised when the fixture is built, before the test body can call configure(), so it
    // holds the untouched defaults.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
};

TEST_F(NetworkTest, TheVariablesNameTheAuthoritiesInFilesAndFolders)
{
    // A file that exists but holds no certificate. In the "both" case it shows that the folder is
    // still read when a file is named too.
    const QString empty = TestMain::scratch() + QStringLiteral("/network-empty.pem");
    write(empty, "nothing");
    const struct {
        const char *name;
        QString file;
        QString dir;
        QList<QSslCertificate> expected;
    } cases[] = {
        {"neither set", {}, {}, {}},
        {"a bundle", bundle, {}, {first.certificate(), second.certificate()}},
        {"a folder, other files skipped", {}, folder, {first.certificate(), second.certificate()}},
        {"both", empty, folder, {first.certificate(), second.certificate()}},
        {"a file without any", empty, {}, {}},
        {"a file that is not there", folder + QStringLiteral("/gone.pem"), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QSslCertificate> found = Network::authorities([&](const char *name) -> QByteArray {
            if (qstrcmp(name, "SSL_CERT_FILE") == 0)
                return QFile::encodeName(c.file);
            if (qstrcmp(name, "SSL_CERT_DIR") == 0)
                return QFile::encodeName(c.dir);
            return {};
        });
        // A folder's files may be found in any order, so the result is sorted before comparing.
        // The expected lists count on first having the lower serial number.
        std::sort(found.begin(), found.end(), [](const QSslCertificate &a, const QSslCertificate &b) { return a.serialNumber() < b.serialNumber(); });
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(NetworkTest, ConfigureTrustsTheNamedAuthoritiesAloneAndUsesTheProxyVariables)
{
    const ScopedEnv file("SSL_CERT_FILE", bundle);
    const ScopedEnv dir("SSL_CERT_DIR", QString());
    const ScopedEnv proxy("https_proxy", QStringLiteral("http://127.0.0.1:3128"));
    const ScopedEnv plain("http_proxy", QString());
    // This host is exempt from the proxy, so the two queries below must get different answers
    // under the same settings.
    const ScopedEnv skipped("no_proxy", QStringLiteral("direct.test"));
    Network::configure();

    // Compares the whole list: the named authorities replace the system's own instead of joining
    // them.
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), (QList<QSslCertificate>{first.certificate(), second.certificate()}));
    const QList<QNetworkProxy> viaProxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("https://a.test/"))));
    ASSERT_FALSE(viaProxy.isEmpty());
    EXPECT_EQ(viaProxy.first().type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(viaProxy.first().hostName(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(viaProxy.first().port(), 3128);
    const QList<QNetworkProxy> direct = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("https://direct.test/"))));
    ASSERT_FALSE(direct.isEmpty());
    EXPECT_EQ(direct.first().type(), QNetworkProxy::NoProxy);
}

TEST_F(NetworkTest, ConfigureKeepsTheBuiltInAuthoritiesWhenNoneAreNamed)
{
    // Nothing in these tests writes this file, so the variable is set but yields no certificate.
    // configure() must then leave the list alone, since replacing it with an empty one would make
    // every TLS server untrusted.
    const ScopedEnv file("SSL_CERT_FILE", TestMain::scratch() + QStringLiteral("/network-none.pem"));
    const ScopedEnv dir("SSL_CERT_DIR", QString());
    const QList<QSslCertificate> before = QSslConfiguration::defaultConfiguration().caCertificates();
    Network::configure();
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), before);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
