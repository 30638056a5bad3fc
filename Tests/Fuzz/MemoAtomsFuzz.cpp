// A recording file: its ID3 tag, its box tree and the transcript box, read back from disk as
// the Voice Memos reader reads them.
#include "FuzzTarget.h"

#include "Connectors/MemoAtoms.h"

#include <QFile>

QUILLORY_FUZZ_TARGET(MemoAtoms)
{
    const QString path = Fuzz::scratch() + QStringLiteral("/recording.m4a");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        abort();
    file.close();
    const QList<MemoAtoms::Box> boxes = MemoAtoms::boxes(path);
    if (boxes.size() > MemoAtoms::mostBoxes)
        abort();
    for (const MemoAtoms::Box &box : boxes) {
        if (box.path.count(QLatin1Char('/')) > MemoAtoms::deepestLevel)
            abort();
    }
    MemoAtoms::payload(path, QStringLiteral("udta/meta"), 4096);
    MemoAtoms::transcript(path);
    if (file.open(QIODevice::ReadOnly))
        MemoAtoms::id3Size(file);
}
