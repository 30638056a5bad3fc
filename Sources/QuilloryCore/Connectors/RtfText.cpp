/*
 * Extracts plain text from RTF in a single pass over the bytes. Reader keeps a stack of groups,
 * each knowing whether its text is dropped and how long its Unicode fallbacks are. Literal
 * characters and hex escapes collect as raw bytes, which Decoder converts in the current code
 * page; characters known directly as Unicode go straight to the output. The pending bytes have to
 * be flushed before such a character is appended, or the text would come out in the wrong order.
 */
#include "RtfText.h"

#include <QHash>
#include <QSet>
#include <QList>

#include <unicode/ucnv.h>

#include <algorithm>
#include <charconv>
#include <memory>

namespace {

// Groups whose text is not part of the document's text.
const QSet<QByteArray> &droppedDestinations()
{
    static const QSet<QByteArray> names{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable", "listoverridetable",
        "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles",
        "pgdsctbl", "filetbl", "revtbl", "annotation", "atnid", "atnauthor", "bkmkstart", "bkmkend", "NeXTGraphic",
        "NeXTHelpLink", "NeXTHelpMarker", "NeXTHelpText", "expandedcolortbl", "template", "docvar", "mmathPr"};
    return names;
}

// Control words that stand for one character.
const QHash<QByteArray, QString> &characterWords()
{
    static const QHash<QByteArray, QString> words{
        {"par", QStringLiteral("\n")},       {"line", QStringLiteral("\n")},      {"sect", QStringLiteral("\n")},
        {"page", QStringLiteral("\n")},      {"row", QStringLiteral("\n")},       {"tab", QStringLiteral("\t")},
        {"cell", QStringLiteral("\t")},      {"emdash", QStringLiteral("\u2014")}, {"endash", QStringLiteral("\u2013")},
        {"emspace", QStringLiteral("\u2003")}, {"enspace", QStringLiteral("\u2002")}, {"qmspace", QStringLiteral("\u2005")},
        {"bullet", QStringLiteral("\u2022")}, {"lquote", QStringLiteral("\u2018")}, {"rquote", QStringLiteral("\u2019")},
        {"ldblquote", QStringLiteral("\u201C")}, {"rdblquote", QStringLiteral("\u201D")},
        {"zwj", QStringLiteral("\u200D")},   {"zwnj", QStringLiteral("\u200C")},  {"ltrmark", QStringLiteral("\u200E")},
        {"rtlmark", QStringLiteral("\u200F")},
    };
    return words;
}

// The state that braces scope: '{' pushes a copy of the current group, so nested groups inherit
// both fields, and '}' pops back to the outer values.
struct Group {
    bool dropped = false;   // this group's text is not kept
    int fallback = 1;       // \ucN: characters that follow each \uN as its stand-in
};

// Decodes runs of code-page bytes; multi-byte code pages need the whole run at once.
class Decoder {
public:
    Decoder() { use("cp1252"); }
    ~Decoder()
    {
        if (converter)
            ucnv_close(converter);
    }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // The new converter is opened before the old one is closed, so a name ICU doesn't know leaves
    // the current code page in use.
    void use(const char *name)
    {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *opened = ucnv_open(name, &status);
        if (U_FAILURE(status) || !opened)
            return;
        if (converter)
            ucnv_close(converter);
        converter = opened;
    }

    QString decode(const QByteArray &bytes) const
    {
        if (bytes.isEmpty())
            return QString();
        if (!converter)
            return QString::fromLatin1(bytes);
        // Room for two UTF-16 units per byte, plus two. If ICU reports a failure, a buffer too
        // small included, the run is read as Latin-1 instead.
        QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(converter);
        const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                             bytes.constData(), int32_t(bytes.size()), &status);
        if (U_FAILURE(status))
            return QString::fromLatin1(bytes);
        out.truncate(length);
        return out;
    }

private:
    UConverter *converter = nullptr;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Gives -1 for a character that isn't a hex digit, which symbol() uses to detect a broken escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Keeps only a reference to the bytes, so they must outlive it, and serves for one run.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : data(bytes) {}

    QString run()
    {
        // Stands for the document's own group, whose opening brace plainText() has already
        // removed.
        groups.append(Group{});
        while (at < data.size()) {
            const char c = data[at];
            if (c == '{') {
                ++at;
                flush();
                // A brace ends a pending fallback, even if fewer characters than announced were
                // skipped.
                skipping = 0;
                Group inner = groups.last();
                groups.append(inner);
                destinationPending = true;
            } else if (c == '}') {
                ++at;
                flush();
                skipping = 0;
                if (groups.size() <= 1)
                    break; // the document's own group has ended
                groups.removeLast();
                destinationPending = false;
            } else if (c == '\\') {
                ++at;
                control();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks in the source are layout, not text; they don't count as fallback
                // characters either.
                ++at;
            } else {
                ++at;
                destinationPending = false;
                // Checked before the dropped test, because fallback characters must be counted in
                // dropped groups too.
                if (consumeFallback())
                    continue;
                if (!groups.last().dropped)
                    bytes.append(c);
            }
        }
        flush();
        return text;
    }

private:
    void control()
    {
        if (at >= data.size())
            return;
        const char c = data[at];
        if (!isLetter(c)) {
            ++at;
            symbol(c);
            return;
        }
        const qsizetype start = at;
        // A word is at most 32 letters, and the number after it at most 11 characters, enough for
        // a sign and ten digits.
        while (at < data.size() && isLetter(data[at]) && at - start < 32)
            ++at;
        const QByteArray word = data.mid(start, at - start);
        std::optional<int> parameter;
        const qsizetype numberStart = at;
        if (at < data.size() && data[at] == '-')
            ++at;
        while (at < data.size() && data[at] >= '0' && data[at] <= '9' && at - numberStart < 11)
            ++at;
        // A '-' without digits isn't a parameter: in \par-x the position goes back, and "-x" is
        // read as text. A number too large for int is passed over and leaves the parameter unset.
        if (at > numberStart && !(at == numberStart + 1 && data[numberStart] == '-')) {
            int value = 0;
            const auto [end, error] = std::from_chars(data.constData() + numberStart, data.constData() + at, value);
            if (error == std::errc() && end == data.constData() + at)
                parameter = value;
        } else {
            at = numberStart;
        }
        // One space after a control word is its delimiter and is swallowed; a second one is text.
        if (at < data.size() && data[at] == ' ')
            ++at;
        controlWord(word, parameter);
    }

    void controlWord(const QByteArray &word, std::optional<int> parameter)
    {
        // Saved before the flag is cleared: only the first thing in a group can name its
        // destination.
        const bool first = destinationPending;
        destinationPending = false;
        Group &group = groups.last();

        if (word == "u" && parameter) {
            // A signed 16-bit code unit; surrogate pairs come as two \u words.
            const char16_t unit = char16_t(*parameter < 0 ? *parameter + 65536 : *parameter);
            if (consumeFallback())
                return;
            flush();
            if (!group.dropped)
                text.append(QChar(unit));
            skipping = group.fallback;
            return;
        }
        // Inside a fallback a whole control word counts as one character and has no effect.
        if (consumeFallback())
            return;
        if (word == "uc" && parameter) {
            group.fallback = std::max(0, *parameter);
            return;
        }
        if (word == "bin" && parameter) {
            flush();
            // Jumps over the raw data, which may contain braces and backslashes that mustn't be
            // parsed; the jump is clamped to the end of the input.
            at = std::min(data.size(), at + qsizetype(std::max(0, *parameter)));
            return;
        }
        if (word == "ansicpg" && parameter) {
            // ICU is asked for the page by name, so \ansicpg1251 selects "cp1251".
            decoder.use(QByteArray("cp" + QByteArray::number(*parameter)).constData());
            return;
        }
        if (word == "mac") {
            decoder.use("macintosh");
            return;
        }
        if (word == "pc") {
            decoder.use("cp437");
            return;
        }
        if (word == "pca") {
            decoder.use("cp850");
            return;
        }
        // A listed word drops its group wherever it stands in it; a word that gets this far
        // directly after \* drops it without being listed. Text before the word is kept by the
        // flush, and groups opened later inside inherit the flag.
        if (droppedDestinations().contains(word) || (first && starred)) {
            flush();
            group.dropped = true;
            // An attachment's group holds the placeholder character after the picture group.
            if (word == "NeXTGraphic" && groups.size() >= 2)
                groups[groups.size() - 2].dropped = true;
            starred = false;
            return;
        }
        starred = false;
        // Words not in the table, such as those for bold or font size, add no text.
        const auto found = characterWords().constFind(word);
        if (found != characterWords().constEnd()) {
            flush();
            if (!group.dropped)
                text.append(*found);
        }
    }

    void symbol(char c)
    {
        const bool first = destinationPending;
        destinationPending = false;
        Group &group = groups.last();
        if (c == '*' && first) {
            // An ignorable destination: the group is dropped unless we know the word after it.
            starred = true;
            destinationPending = true;
            return;
        }
        if (c == '\'') {
            // \'e9 gives 14 * 16 + 9 = 233. Without two hex digits the value stays -1 and only the
            // quote is consumed, so what follows is read as ordinary input.
            int value = -1;
            if (at + 1 < data.size() && hexValue(data[at]) >= 0 && hexValue(data[at + 1]) >= 0) {
                value = hexValue(data[at]) * 16 + hexValue(data[at + 1]);
                at += 2;
            }
            if (consumeFallback() || value < 0)
                return;
            // Kept as a byte rather than decoded here, since in a multi-byte code page the next
            // escape may complete the character.
            if (!group.dropped)
                bytes.append(char(value));
            return;
        }
        if (consumeFallback())
            return;
        QString out;
        switch (c) {
        // Escaped backslashes and braces are literal text and join the byte run.
        case '\\': case '{': case '}': bytes.append(group.dropped ? QByteArray() : QByteArray(1, c)); return;
        case '\r': case '\n': out = QStringLiteral("\n"); break; // Cocoa's line ends
        case '~': out = QStringLiteral("\u00A0"); break;
        case '_': out = QStringLiteral("\u2011"); break;
        case '-': return; // an optional hyphen shows only where a line breaks
        case '\t': out = QStringLiteral("\t"); break;
        default: return;
        }
        flush();
        if (!group.dropped)
            text.append(out);
    }

    // True when the current character is part of a \uN fallback, which is then skipped.
    bool consumeFallback()
    {
        if (skipping <= 0)
            return false;
        --skipping;
        return true;
    }

    // Decodes the pending run and empties it. Dropped text never enters the run, so no check of
    // the group is needed here.
    void flush()
    {
        if (!bytes.isEmpty()) {
            text += decoder.decode(bytes);
            bytes.clear();
        }
    }

    const QByteArray &data;
    qsizetype at = 0;
    QList<Group> groups;
    Decoder decoder;
    QByteArray bytes;
    QString text;
    int skipping = 0;
    // True from a group's opening until its first content; \* sets it again so that the word after
    // it still counts as first.
    bool destinationPending = false;
    bool starred = false;
};

} // namespace

std::optional<QString> RtfText::plainText(const QByteArray &rtf)
{
    qsizetype start = 0;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n' || rtf[start] == '\t'))
        ++start;
    // Only the start is checked. A document cut off later still gives the text read up to that
    // point.
    if (!rtf.mid(start, 5).startsWith("{\\rtf"))
        return std::nullopt;
    // A named copy, because Reader refers to it while it runs.
    const QByteArray body = rtf.mid(start + 1);
    return Reader(body).run();
}
