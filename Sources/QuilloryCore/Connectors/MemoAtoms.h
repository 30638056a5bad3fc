#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

// The box structure of a recording's MPEG-4 audio file (the ISO base media file format) and
// the transcript the recorder keeps in its "tsrp" box. Reads a few header bytes per box and
// never reports an error: what cannot be read is simply not there.
namespace MemoAtoms {

struct Box {
    QString path;       // box types from the outermost down, joined with "/"
    quint64 offset = 0; // of the box's first header byte
    quint64 size = 0;   // header included
    quint64 header = 0; // 8, or 16 with a 64-bit size

    bool operator==(const Box &) const = default;
};

// Box types whose payload is a sequence of boxes.
const QSet<QString> &containers();

// Every box of the file in file order, each before the boxes inside it: eight levels at most,
// 400 boxes at most. Empty when the file cannot be read.
QList<Box> boxes(const QString &file);
// The payload of the first box whose path is boxPath or ends in "/" + boxPath; none when
// there is none, it is longer than limit, or it cannot be read.
std::optional<QByteArray> payload(const QString &file, const QString &boxPath, quint64 limit);
// The transcript of a recording file.
std::optional<QString> transcript(const QString &file);
// The transcript held in a "tsrp" payload: the string runs of its attributed string, joined.
std::optional<QString> transcript(const QByteArray &json);
// The length of an ID3 tag at the start of the open file, footer included; 0 when none.
quint64 id3Size(QFile &file);
// A one-line description of a JSON value's structure, without its text.
QString shape(const QJsonValue &value, int depth = 0);

inline constexpr quint64 transcriptLimit = 8000000;
inline constexpr int mostBoxes = 400;
inline constexpr int deepestLevel = 7;

}

size_t qHash(const MemoAtoms::Box &box, size_t seed = 0);
