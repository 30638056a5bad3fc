/*
 * Wraps a workflow file in a property list with its signing mode and a SHA-256 digest, and unwraps
 * it again. sign checks the workflow and mode before wrapping; open checks the container's shape,
 * then the digest, then the workflow, and returns the parsed dictionary.
 */
#include "SignedShortcut.h"

#include "PlistValue.h"
#include "ToolError.h"

#include <QCryptographicHash>

namespace {

// sign writes these keys and open reads them, so changing one makes files signed earlier
// unreadable.
const QString modeKey = QStringLiteral("SigningMode");
const QString workflowKey = QStringLiteral("Workflow");
const QString digestKey = QStringLiteral("Digest");

} // namespace

bool SignedShortcut::isMode(const QString &mode)
{
    return mode == QStringLiteral("anyone") || mode == QStringLiteral("people-who-know-me");
}

// Accepts a dictionary whose WFWorkflowActions is a list; an empty list passes, a missing key
// doesn't.
QVariantMap SignedShortcut::workflowOf(const QByteArray &unsignedBytes)
{
    const std::optional<QVariant> parsed = PlistValue::parse(unsignedBytes);
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap ||
        parsed->toMap().value(QStringLiteral("WFWorkflowActions")).typeId() != QMetaType::QVariantList)
        throw ToolError(QStringLiteral("The file isn't a shortcut."));
    return parsed->toMap();
}

QByteArray SignedShortcut::sign(const QByteArray &unsignedBytes, const QString &mode)
{
    // Called for its exception alone; the parsed result is dropped.
    workflowOf(unsignedBytes);
    if (!isMode(mode))
        throw ToolError(QStringLiteral("Unknown signing mode \"%1\".").arg(mode));
    // The bytes are stored as they came, not encoded again, since the digest has to match them
    // byte for byte.
    return PlistValue::binary(QVariantMap{{modeKey, mode},
                                          {workflowKey, unsignedBytes},
                                          {digestKey, QCryptographicHash::hash(unsignedBytes, QCryptographicHash::Sha256)}});
}

QVariantMap SignedShortcut::open(const QByteArray &signedBytes)
{
    const std::optional<QVariant> parsed = PlistValue::parse(signedBytes);
    // Input that doesn't parse or isn't a dictionary becomes an empty map, so it fails below as
    // unsigned.
    const QVariantMap container = parsed ? parsed->toMap() : QVariantMap();
    const QVariant bytes = container.value(workflowKey);
    const QVariant digest = container.value(digestKey);
    if (bytes.typeId() != QMetaType::QByteArray || digest.typeId() != QMetaType::QByteArray ||
        !isMode(container.value(modeKey).toString()))
        throw ToolError(QStringLiteral("The shortcut isn't signed."));
    if (QCryptographicHash::hash(bytes.toByteArray(), QCryptographicHash::Sha256) != digest.toByteArray())
        throw ToolError(QStringLiteral("The shortcut was changed after it was signed."));
    return workflowOf(bytes.toByteArray());
}
