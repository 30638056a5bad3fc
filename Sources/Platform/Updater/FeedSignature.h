#pragma once

#include <QByteArray>

// The Ed25519 signature over a feed's exact bytes.
namespace FeedSignature {

// Whether signature (64 bytes) is publicKey's (32 raw bytes) over message. Any other size of
// key or signature, or a failure inside the library, is no.
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

} // namespace FeedSignature
