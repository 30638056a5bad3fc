#pragma once

#include "TextError.h"

#include <QString>

// The index's one error: SQLite's own message for the connection, or one of the index's fixed
// texts ("open failed", "wrong key or not an encrypted index", ...). what() is the description.
class IndexError : public TextError {
public:
    explicit IndexError(const QString &message);

    // "index: " and the message.
    QString description() const;
};
