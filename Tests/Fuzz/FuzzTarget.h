#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// One fuzz target per parser. In the fuzz build (clang, libFuzzer) each target file is a
// program of its own; in the normal build every target joins one replay program that runs the
// seed corpus through it, so the corpus guards every change.
#ifdef QUILLORY_FUZZ_REPLAY
namespace FuzzReplay {
using Target = void (*)(const QByteArray &input);
bool enrol(const char *name, Target target);
} // namespace FuzzReplay

#define QUILLORY_FUZZ_TARGET(name)                                                                \
    static void fuzz_##name(const QByteArray &input);                                             \
    [[maybe_unused]] static const bool enrolled_##name = FuzzReplay::enrol(#name, fuzz_##name);   \
    static void fuzz_##name(const QByteArray &input)
#else
#define QUILLORY_FUZZ_TARGET(name)                                                                \
    static void fuzz_##name(const QByteArray &input);                                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                       \
    {                                                                                             \
        fuzz_##name(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))); \
        return 0;                                                                                 \
    }                                                                                             \
    static void fuzz_##name(const QByteArray &input)
#endif

namespace Fuzz {
// A QCoreApplication and a private scratch HOME and XDG folders, made on the first call: no
// target reads or writes the real user's files.
QString scratch();
// The input as text: UTF-8, invalid sequences replaced.
inline QString text(const QByteArray &input) { return QString::fromUtf8(input); }
// The input cut into parts at each NUL byte; a target that takes several values reads them so.
QList<QByteArray> parts(const QByteArray &input);
} // namespace Fuzz
