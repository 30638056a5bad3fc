#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

#include <functional>

// How the process reaches the network, set once at start.
namespace Network {

// The system's proxy settings (https_proxy and no_proxy among them) for every request, and the
// certificate authorities of SSL_CERT_FILE and SSL_CERT_DIR, when set, in place of the built-in
// list. The web engine reads the same variables itself.
void configure();

// The authorities the variables name; empty when neither is set or neither holds any.
// getenv answers a variable's value, empty when unset.
QList<QSslCertificate> authorities(const std::function<QByteArray(const char *)> &getenv);

} // namespace Network
