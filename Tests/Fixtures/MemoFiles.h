#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Fixtures {

// One MPEG-4 box with a 32-bit size (or with the 64-bit size form when wide).
QByteArray mp4Box(const QByteArray &type, const QByteArray &payload, bool wide = false);
// An ID3v2 tag of the given body length, with its footer when asked.
QByteArray id3Tag(quint32 bodyLength, bool footer = false);
// A transcript box's JSON: the runs of an attributed string, texts with attribute objects
// between them, as the recorder writes it.
QByteArray transcriptJson(const QStringList &runs);
// A small recording file: ftyp, moov (trak/mdia/minf/stbl, udta/tsrp when a transcript is
// given) and mdat, optionally behind an ID3 tag.
QByteArray memoFile(const QByteArray &tsrpPayload = QByteArray(), bool withId3 = false);

// The Voice Memos store: CloudRecordings.db with the recordings table's usual columns.
QString voiceMemosFolder();
void voiceMemosDatabase(const QStringList &inserts);

}
