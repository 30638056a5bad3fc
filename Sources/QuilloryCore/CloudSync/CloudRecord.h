#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One record of the cloud zone as this program sees it: its name, its type and the decrypted
// bytes of its one field. `etag` is the server's change tag of the copy it came from; a record
// built on a server copy keeps it, so that saving it replaces exactly that copy.
struct CloudRecord {
    QString name;
    QString recordType;
    // None when the record carries no field we can read (missing, damaged or not ours).
    std::optional<QByteArray> json;
    std::optional<QString> etag;

    bool operator==(const CloudRecord &) const = default;
};
