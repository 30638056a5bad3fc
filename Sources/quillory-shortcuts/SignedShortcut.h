#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// A shortcut file as signing leaves it: the workflow's own bytes, the signing mode and a
// SHA-256 digest of the bytes, in one binary property list. This machine has no signing
// identity; the digest only makes sure that what is imported is whole and unchanged.
namespace SignedShortcut {

// The modes the tool accepts: "anyone" and "people-who-know-me".
bool isMode(const QString &mode);
// The workflow of an unsigned shortcut file; throws ToolError when the bytes are none.
QVariantMap workflowOf(const QByteArray &unsignedBytes);
// The signed form of an unsigned shortcut file; throws ToolError when it holds no workflow.
QByteArray sign(const QByteArray &unsignedBytes, const QString &mode);
// The workflow of a signed file; throws ToolError for an unsigned, damaged or altered one.
QVariantMap open(const QByteArray &signedBytes);

}
