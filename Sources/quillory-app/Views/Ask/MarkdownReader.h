#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// Reads an answer of the assistant as inline Markdown into the pieces of its rich text: strong,
// emphasis, code, strikethrough and links, everything else as typed. A mark pairs with the next
// closing run of its kind, a code span takes its content as typed, a backslash makes the next
// punctuation literal, and anything that does not pair stays as typed.
//
// The text comes from anyone who can write a title or a mail subject, so reading it costs time in
// proportion to its length and no stack: marks pair only within `reach` characters of where they
// open and nest at most `deepest` deep; beyond either they stay as typed. Whatever is read up to
// `settled()` stays as it is when text is added at the end, so a streamed answer is read again
// only from there.
class MarkdownReader {
public:
    static constexpr int deepest = 16;
    static constexpr qsizetype reach = 2000;

    struct Piece {
        enum class Kind { text, open, close };
        Kind kind = Kind::text;
        // The text as shown (a line break as "\n"), or the whole tag.
        QString value;
        bool operator==(const Piece &) const = default;
    };

    // Reads `text` from `from`, which must be 0 or a point that `settled()` gave for an earlier
    // text that this one begins with.
    explicit MarkdownReader(const QString &text, qsizetype from = 0);

    const QList<Piece> &pieces() const { return read; }
    // The last point at or after `from` with no mark open and every mark before it decided for
    // good, and the pieces read before it.
    qsizetype settled() const { return settledAt; }
    QList<Piece> settledPieces() const;

    // The rich text of an answer; none when it cannot be read (a broken surrogate pair).
    static std::optional<QString> html(const QString &text);
    // Pieces as the rich text the answer is shown in.
    static QString html(const QList<Piece> &pieces);
    // Whether the text from `from` on has no broken surrogate pair.
    static bool readable(const QString &text, qsizetype from = 0);
    // Whether a link to that target may be offered: http, https and mailto only.
    static bool linkable(const QString &target);
    // One character of shown text as rich text.
    static void escapeInto(QString &out, QChar c);

private:
    struct Frame;
    void run(qsizetype from);
    void prepare(qsizetype from);
    std::optional<qsizetype> closer(Frame &frame, qsizetype at, QChar c, qsizetype length);
    qsizetype codeEnd(qsizetype at, qsizetype to) const;
    void addText(QStringView text);
    void addTag(Piece::Kind kind, const QString &tag);

    const QString &text;
    qsizetype size;
    // Per position from the start of reading: where its run of equal characters ends, where the
    // run of backticks from it closes (-1: nowhere), the "]" that closes a "[" (-1: none), and
    // the next ")".
    std::vector<qsizetype> runEnd;
    std::vector<qsizetype> tickPartner;
    std::vector<qsizetype> bracketMatch;
    std::vector<qsizetype> nextParen;
    qsizetype base = 0;
    QList<Piece> read;
    qsizetype settledAt = 0;
    // The pieces before the settled point: whole ones, then as much of the next as was read.
    qsizetype settledCount = 0;
    qsizetype settledLength = 0;
};
