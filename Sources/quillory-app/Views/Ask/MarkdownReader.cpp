#include "Views/Ask/MarkdownReader.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

// How far past a point the decisions made before it may look: a mark's own reach, a code span
// skipped on the way that may close a reach further on, and the characters beside a closer.
constexpr qsizetype horizon = 2 * MarkdownReader::reach + 8;

// The marks that pair, each with its own table of closers.
constexpr int kinds = 5;
int kindOf(QChar c, qsizetype length)
{
    if (c == u'~')
        return 4;
    return (c == u'*' ? 0 : 2) + (length == 2 ? 1 : 0);
}

} // namespace

// What is being read: the whole text, the label of a link or the inside of a mark. Its end is
// where the mark closes; reading goes on after the closing mark. Each kind of mark looks up its
// closer in a table made the first time it is needed: for every point, the first closer that a
// scan from there would meet, code spans skipped.
struct MarkdownReader::Frame {
    qsizetype from;
    qsizetype to;
    qsizetype resume;
    QString closing;
    std::array<std::vector<qsizetype>, kinds> closers{};
};

MarkdownReader::MarkdownReader(const QString &text, qsizetype from) : text(text), size(text.size())
{
    from = std::clamp<qsizetype>(from, 0, size);
    settledAt = from;
    prepare(from);
    run(from);
}

void MarkdownReader::prepare(qsizetype from)
{
    base = from;
    const qsizetype count = size - from;
    runEnd.resize(count);
    tickPartner.assign(count, -1);
    bracketMatch.assign(count, -1);
    nextParen.resize(count + 1);
    nextParen[count] = -1;
    for (qsizetype x = size - 1; x >= from; --x) {
        const QChar c = text.at(x);
        runEnd[x - base] = x + 1 < size && text.at(x + 1) == c ? runEnd[x + 1 - base] : x + 1;
        nextParen[x - base] = c == u')' ? x : nextParen[x + 1 - base];
    }
    // A run of backticks, or the part of it from any of its characters on, closes at the next
    // whole run of the same length.
    QHash<qsizetype, qsizetype> nearest;
    for (qsizetype x = size - 1; x >= from;) {
        if (text.at(x) != u'`') {
            --x;
            continue;
        }
        const qsizetype end = x + 1;
        qsizetype start = x;
        while (start > from && text.at(start - 1) == u'`')
            --start;
        for (qsizetype p = start; p < end; ++p)
            tickPartner[p - base] = nearest.value(end - p, -1);
        nearest.insert(end - start, start);
        x = start - 1;
    }
    // A "[" closes at the "]" that brings the count of brackets back to nothing; a backslash
    // hides the character after it.
    QList<qsizetype> open;
    for (qsizetype x = from; x < size; ++x) {
        const QChar c = text.at(x);
        if (c == u'\\')
            ++x;
        else if (c == u'[')
            open.append(x);
        else if (c == u']' && !open.isEmpty())
            bracketMatch[open.takeLast() - base] = x;
    }
}

qsizetype MarkdownReader::codeEnd(qsizetype at, qsizetype to) const
{
    const qsizetype ticks = runEnd[at - base] - at;
    const qsizetype partner = tickPartner[at - base];
    if (partner < 0 || partner + ticks > to || partner + ticks - at > reach)
        return -1;
    return partner + ticks;
}

std::optional<qsizetype> MarkdownReader::closer(Frame &frame, qsizetype at, QChar c, qsizetype length)
{
    const qsizetype start = at + length;
    if (start >= frame.to)
        return std::nullopt;
    const auto space = [this](qsizetype x) { return x < 0 || x >= size || text.at(x).isSpace(); };
    const auto wordChar = [this](qsizetype x) { return x >= 0 && x < size && text.at(x).isLetterOrNumber(); };
    std::vector<qsizetype> &closers = frame.closers[kindOf(c, length)];
    if (closers.empty()) {
        // Filled from the end: a closer is a run of at least `length` of c after a character that
        // is not a space; an underscore must not run on into a word.
        const qsizetype from = frame.from;
        closers.resize(frame.to - from + 1);
        closers[frame.to - from] = -1;
        for (qsizetype x = frame.to - 1; x >= from; --x) {
            const QChar here = text.at(x);
            qsizetype found;
            if (here == u'`') {
                const qsizetype end = codeEnd(x, frame.to);
                found = closers[(end >= 0 ? end : x + 1) - from];
            } else if (here == c && (length == 1 || (x + 1 < frame.to && text.at(x + 1) == c)) && !space(x - 1) &&
                       (c != u'_' || !wordChar(x + length))) {
                found = x;
            } else {
                found = closers[x + 1 - from];
            }
            closers[x - from] = found;
        }
    }
    // The content must not be empty: the scan starts one past it unless a code span begins there.
    const qsizetype first = text.at(start) == u'`' ? start : start + 1;
    const qsizetype found = closers[first - frame.from];
    if (found < 0 || found + length - at > reach)
        return std::nullopt;
    return found;
}

void MarkdownReader::addText(QStringView shown)
{
    if (shown.isEmpty())
        return;
    if (!read.isEmpty() && read.last().kind == Piece::Kind::text)
        read.last().value += shown;
    else
        read.append(Piece{Piece::Kind::text, shown.toString()});
}

void MarkdownReader::addTag(Piece::Kind kind, const QString &tag)
{
    read.append(Piece{kind, tag});
}

void MarkdownReader::run(qsizetype from)
{
    const auto space = [this](qsizetype x) { return x < 0 || x >= size || text.at(x).isSpace(); };
    const auto wordChar = [this](qsizetype x) { return x >= 0 && x < size && text.at(x).isLetterOrNumber(); };
    std::vector<Frame> frames;
    frames.push_back(Frame{from, size, size, QString()});
    qsizetype i = from;
    while (true) {
        while (frames.size() > 1 && i >= frames.back().to) {
            if (!frames.back().closing.isEmpty())
                addTag(Piece::Kind::close, frames.back().closing);
            i = frames.back().resume;
            frames.pop_back();
        }
        if (frames.size() == 1) {
            if (i + horizon <= size) {
                settledAt = i;
                settledCount = read.size();
                settledLength = settledCount > 0 && read.last().kind == Piece::Kind::text ? read.last().value.size() : -1;
            }
            if (i >= size)
                break;
        }
        const qsizetype to = frames.back().to;
        const bool deeper = int(frames.size()) <= deepest;
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < to && text.at(i + 1).isPunct()) {
            addText(QStringView(text).sliced(i + 1, 1));
            i += 2;
            continue;
        }
        if (c == u'`') {
            const qsizetype ticks = runEnd[i - base] - i;
            const qsizetype end = codeEnd(i, to);
            if (end >= 0) {
                addTag(Piece::Kind::open, QStringLiteral("<code>"));
                addText(QStringView(text).sliced(i + ticks, end - ticks - (i + ticks)));
                addTag(Piece::Kind::close, QStringLiteral("</code>"));
                i = end;
            } else {
                addText(QStringView(text).sliced(i, ticks));
                i += ticks;
            }
            continue;
        }
        if (c == u'[' && deeper) {
            // [label](target): a link for a target that may be offered, the label alone otherwise.
            const qsizetype close = bracketMatch[i - base];
            if (close >= 0 && close + 1 < to && text.at(close + 1) == u'(') {
                const qsizetype end = nextParen[close + 2 - base];
                if (end >= 0 && end < to && end + 1 - i <= reach) {
                    const QString target = text.sliced(close + 2, end - close - 2).trimmed();
                    if (!target.contains(u' ') && !target.contains(u'\n')) {
                        QString closing;
                        if (linkable(target)) {
                            addTag(Piece::Kind::open, QStringLiteral("<a href=\"") + target.toHtmlEscaped() + QStringLiteral("\">"));
                            closing = QStringLiteral("</a>");
                        }
                        frames.push_back(Frame{i + 1, close, end + 1, closing});
                        ++i;
                        continue;
                    }
                }
            }
        }
        if (c == u'*' || c == u'_' || c == u'~') {
            // Strong (** or __), emphasis (* or _) or strikethrough (~~). An opener must touch its
            // content; an underscore never opens inside a word.
            const qsizetype run = std::min(runEnd[i - base], to) - i;
            const qsizetype length = std::min<qsizetype>(run, 2);
            const bool opens = deeper && (c != u'~' || run == 2) && !space(i + length) && (c != u'_' || !wordChar(i - 1));
            if (opens) {
                if (const std::optional<qsizetype> at = closer(frames.back(), i, c, length)) {
                    const QString tag = c == u'~' ? QStringLiteral("s") : length == 2 ? QStringLiteral("b") : QStringLiteral("i");
                    addTag(Piece::Kind::open, QLatin1Char('<') + tag + QLatin1Char('>'));
                    frames.push_back(Frame{i + length, *at, *at + length, QStringLiteral("</") + tag + QLatin1Char('>')});
                    i += length;
                    continue;
                }
            }
            addText(QStringView(text).sliced(i, run));
            i += run;
            continue;
        }
        addText(QStringView(text).sliced(i, 1));
        ++i;
    }
}

QList<MarkdownReader::Piece> MarkdownReader::settledPieces() const
{
    QList<Piece> pieces = read.first(settledCount);
    if (settledLength >= 0 && !pieces.isEmpty())
        pieces.last().value.truncate(settledLength);
    return pieces;
}

std::optional<QString> MarkdownReader::html(const QString &text)
{
    if (!readable(text))
        return std::nullopt;
    return html(MarkdownReader(text).pieces());
}

QString MarkdownReader::html(const QList<Piece> &pieces)
{
    // pre-wrap keeps runs of spaces as typed; line breaks are written as breaks.
    QString out = QStringLiteral("<div style=\"white-space: pre-wrap; line-height: 120%;\">");
    for (const Piece &piece : pieces) {
        if (piece.kind != Piece::Kind::text) {
            out += piece.value;
            continue;
        }
        for (const QChar c : piece.value)
            escapeInto(out, c);
    }
    out += QStringLiteral("</div>");
    return out;
}

void MarkdownReader::escapeInto(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'<': out += QStringLiteral("&lt;"); break;
    case u'>': out += QStringLiteral("&gt;"); break;
    case u'&': out += QStringLiteral("&amp;"); break;
    case u'"': out += QStringLiteral("&quot;"); break;
    case u'\n': out += QStringLiteral("<br>"); break;
    default: out += c;
    }
}

bool MarkdownReader::readable(const QString &text, qsizetype from)
{
    qsizetype i = std::clamp<qsizetype>(from, 0, text.size());
    if (i > 0 && text.at(i - 1).isHighSurrogate())
        --i;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

bool MarkdownReader::linkable(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
