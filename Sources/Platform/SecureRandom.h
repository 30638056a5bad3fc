#pragma once

#include <QByteArray>

// Random bytes from the kernel's cryptographically secure generator.
namespace SecureRandom {

// Fills the whole buffer; 0 on success, otherwise the errno of the failure.
int fill(QByteArray &buffer);

} // namespace SecureRandom
