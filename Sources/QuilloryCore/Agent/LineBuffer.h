#pragma once

#include <QByteArray>

#include <optional>

// Bytes received on a stream of line-feed-ended messages, handed out one line at a time.
// Taking a line costs only its own length, however much is still waiting behind it.
class LineBuffer {
public:
    void append(const char *data, qsizetype size);
    void append(const QByteArray &data) { append(data.constData(), data.size()); }

    // The next whole line without its line feed, or none until a line feed has arrived.
    std::optional<QByteArray> takeLine();

    // Bytes waiting: unfinished line and whole lines not yet taken.
    qsizetype size() const { return bytes.size() - head; }
    bool isEmpty() const { return size() == 0; }
    void clear();

private:
    QByteArray bytes;
    qsizetype head = 0;    // bytes before this were handed out already
    qsizetype scanned = 0; // bytes from head up to this hold no line feed
};
