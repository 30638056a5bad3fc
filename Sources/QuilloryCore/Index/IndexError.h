#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The index's one error: SQLite's own message for the connection, or one of the index's fixed
// texts ("open failed", "wrong key or not an encrypted index", ...).
class IndexError : public std::exception {
public:
    explicit IndexError(QString message);

    const QString &message() const { return text; }
    // "index: " and the message.
    QString description() const;
    const char *what() const noexcept override { return utf8.constData(); }

private:
    QString text;
    QByteArray utf8;
};
