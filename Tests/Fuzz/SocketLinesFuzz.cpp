// The agent socket's line framing, fed in the pieces a stream can deliver: the first byte sets
// the piece size.
#include "FuzzTarget.h"

#include "Agent/LineBuffer.h"

QUILLORY_FUZZ_TARGET(SocketLines)
{
    if (input.isEmpty())
        return;
    const qsizetype piece = 1 + static_cast<unsigned char>(input[0]);
    const QByteArray stream = input.mid(1);
    LineBuffer buffer;
    QByteArray joined;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        buffer.append(stream.mid(at, piece));
        while (const auto line = buffer.takeLine())
            joined += *line + '\n';
    }
    // Lines handed out and bytes still waiting are the stream, no more and no less.
    if (joined.size() + buffer.size() != stream.size() || !stream.startsWith(joined))
        abort();
}
