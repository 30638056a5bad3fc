/*
 * Sets Qt's process-wide network defaults: the system proxy first, then, when the environment
 * names usable certificates, the authorities of the default TLS configuration.
 */
#include "Network.h"

#include <QNetworkProxyFactory>
#include <QSslConfiguration>

#include <mutex>

QList<QSslCertificate> Network::authorities(const std::function<QByteArray(const char *)> &getenv)
{
    QList<QSslCertificate> found;
    const QString file = QString::fromLocal8Bit(getenv("SSL_CERT_FILE"));
    if (!file.isEmpty())
        found += QSslCertificate::fromPath(file, QSsl::Pem);
    const QString folder = QString::fromLocal8Bit(getenv("SSL_CERT_DIR"));
    if (!folder.isEmpty())
        found += QSslCertificate::fromPath(folder + QStringLiteral("/*"), QSsl::Pem, QSslCertificate::PatternSyntax::Wildcard);
    return found;
}

void Network::configure()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const QList<QSslCertificate> list = authorities([](const char *name) { return qgetenv(name); });
    // An empty list keeps Qt's default authorities; setting it would leave none to verify a server
    // against.
    if (list.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(list);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void Network::ready()
{
    static std::once_flag done;
    // Threads that arrive during the first run wait here until it has finished.
    std::call_once(done, configure);
}
