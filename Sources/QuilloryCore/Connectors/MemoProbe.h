#pragma once

#include <QStringList>

// A diagnostic dump of the Voice Memos store as text lines: what the recordings folder holds,
// the database's tables, how the recording files are laid out and the shape of their
// transcripts, never the transcripts' text. Only reads.
namespace MemoProbe {

QStringList lines();

}
