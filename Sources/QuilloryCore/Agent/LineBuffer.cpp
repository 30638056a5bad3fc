#include "LineBuffer.h"

void LineBuffer::append(const char *data, qsizetype size)
{
    // Handed-out bytes are dropped only once they outweigh what waits, so a burst of short
    // lines is not copied over and over.
    if (head > 0 && head >= bytes.size() / 2) {
        bytes.remove(0, head);
        scanned -= head;
        head = 0;
    }
    bytes.append(data, size);
}

std::optional<QByteArray> LineBuffer::takeLine()
{
    const qsizetype end = bytes.indexOf('\n', std::max(head, scanned));
    if (end < 0) {
        scanned = bytes.size();
        return std::nullopt;
    }
    QByteArray line = bytes.mid(head, end - head);
    head = end + 1;
    scanned = head;
    if (head == bytes.size())
        clear();
    return line;
}

void LineBuffer::clear()
{
    bytes.clear();
    head = 0;
    scanned = 0;
}
