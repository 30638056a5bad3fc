#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Compact JSON written token by token, for stored forms whose exact bytes are prescribed: keys
// in the caller's order, text as UTF-8 with "/" escaped, numbers in their shortest form that
// reads back to the same double.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const QString &name);
    void string(const QString &text);
    void number(double value);
    void boolean(bool value);
    void strings(const QStringList &texts);

    // False once a value could not be written (text that is not valid UTF-16, a number that
    // JSON cannot hold).
    bool ok() const { return valid; }
    const QByteArray &bytes() const { return out; }

private:
    void separate();

    QByteArray out;
    // Whether the open container already holds a value.
    QList<bool> filled;
    bool afterKey = false;
    bool valid = true;
};
