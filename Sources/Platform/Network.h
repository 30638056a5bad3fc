#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

#include <functional>

// How the process reaches the network, set on its first use.
namespace Network {

// The system's proxy settings (https_proxy and no_proxy among them) for every request, and the
// certificate authorities of SSL_CERT_FILE and SSL_CERT_DIR, when set, in place of the built-in
// list. The web engine reads the same variables itself.
void configure();

// configure() once for the process, from whichever thread comes first; every request goes
// through it before it is made. Reading a large certificate bundle takes some 200 ms, which a
// start does not wait for and a run that never reaches the network does not spend.
void ready();

// The authorities the variables name; empty when neither is set or neither holds any.
// getenv answers a variable's value, empty when unset.
QList<QSslCertificate> authorities(const std::function<QByteArray(const char *)> &getenv);

} // namespace Network
