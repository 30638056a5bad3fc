#include "Views/Ask/AnswerText.h"

#include "Clock.h"
#include "Model/AppModel.h"
#include "Views/Ask/InlineMarkdown.h"

#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Piece = MarkdownReader::Piece;
using Pieces = QList<Piece>;

qsizetype shownLength(const Pieces &pieces)
{
    qsizetype length = 0;
    for (const Piece &piece : pieces) {
        if (piece.kind == Piece::Kind::text)
            length += piece.value.size();
    }
    return length;
}

// The rich text of each stretch between two cuts of the shown text, the pieces beginning at the
// shown character `origin`; none when a cut falls inside a mark. A part that ends a line leaves
// its line break out: the next part begins on a line of its own.
std::optional<QStringList> richParts(const Pieces &pieces, qsizetype origin, const QList<qsizetype> &cuts)
{
    QStringList parts;
    Pieces current;
    int part = -1;
    qsizetype at = origin;
    int depth = 0;
    const auto reach = [&] {
        while (part + 1 < cuts.size() && cuts.at(part + 1) == at) {
            if (part >= 0) {
                if (part + 2 < cuts.size() && !current.isEmpty()) {
                    for (qsizetype i = current.size() - 1; i >= 0; --i) {
                        if (current.at(i).kind == Piece::Kind::text) {
                            if (current.at(i).value.endsWith(u'\n'))
                                current[i].value.chop(1);
                            break;
                        }
                    }
                }
                parts.append(MarkdownReader::html(current));
            }
            current.clear();
            ++part;
        }
    };
    const auto inside = [&] { return part >= 0 && part + 1 < cuts.size(); };
    for (const Piece &piece : pieces) {
        if (depth == 0)
            reach();
        if (piece.kind != Piece::Kind::text) {
            if (inside())
                current.append(piece);
            depth += piece.kind == Piece::Kind::open ? 1 : -1;
            continue;
        }
        const qsizetype begins = at;
        qsizetype done = 0;
        while (done < piece.value.size()) {
            const qsizetype next = part + 1 < cuts.size() ? cuts.at(part + 1) - begins : piece.value.size();
            const qsizetype upTo = next > done && next < piece.value.size() ? next : piece.value.size();
            if (inside())
                current.append(Piece{Piece::Kind::text, piece.value.sliced(done, upTo - done)});
            done = upTo;
            at = begins + done;
            if (done < piece.value.size()) {
                if (depth != 0)
                    return std::nullopt;
                reach();
            }
        }
    }
    if (depth == 0)
        reach();
    if (part + 1 != cuts.size())
        return std::nullopt;
    return parts;
}

} // namespace

AnswerText::AnswerText(AppModel &model, QWidget *parent) : QWidget(parent), model(&model), column(new QVBoxLayout(this))
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    startOver();
}

QList<InlineMarkdown *> AnswerText::parts() const
{
    QList<InlineMarkdown *> labels;
    for (const Part &part : shown)
        labels.append(part.label);
    return labels;
}

void AnswerText::startOver()
{
    dropAfter(0);
    if (shown.isEmpty()) {
        auto *label = new InlineMarkdown(*model, this);
        label->setObjectName(QStringLiteral("answer"));
        column->addWidget(label);
        shown.append(Part{label, 0, QString()});
    }
    shown.first().rich.clear();
    readFrom = 0;
    keptFrom = 0;
    kept.clear();
}

void AnswerText::dropAfter(qsizetype index)
{
    while (shown.size() > index + 1)
        delete shown.takeLast().label;
}

void AnswerText::setMarkdown(const QString &text)
{
    wanted = text;
    if (waiting)
        return;
    Clock &clock = Clock::current();
    const double since = drawnAt ? clock.now().seconds - drawnAt->seconds : pace;
    if (since >= pace) {
        draw(text);
        return;
    }
    waiting = true;
    clock.after(pace - since, this, [this] {
        waiting = false;
        draw(wanted);
    });
}

void AnswerText::draw(const QString &text)
{
    drawnAt = Clock::current().now();
    if (text == source && (plain || !shown.first().rich.isEmpty()))
        return;
    const bool goesOn = !plain && !shown.first().rich.isEmpty() && text.startsWith(source);
    if (!MarkdownReader::readable(text, goesOn ? source.size() : 0)) {
        startOver();
        shown.first().label->setMarkdown(text);
        source = text;
        plain = true;
        return;
    }
    if (!goesOn)
        startOver();
    plain = false;
    source = text;
    const MarkdownReader reader(text, readFrom);
    const Pieces pieces = kept + reader.pieces();
    const qsizetype end = keptFrom + shownLength(pieces);
    showParts(pieces, end);
    if (end - shown.last().start > partLength)
        cutLast(pieces, end);
    // What is settled now stays as it is; the parts before the one it ends in never change again.
    kept += reader.settledPieces();
    readFrom = reader.settled();
    const qsizetype settled = keptFrom + shownLength(kept);
    qsizetype start = keptFrom;
    for (const Part &part : std::as_const(shown)) {
        if (part.start <= settled)
            start = part.start;
    }
    keepFrom(start);
}

void AnswerText::showParts(const Pieces &pieces, qsizetype end)
{
    qsizetype first = 0;
    while (shown.at(first).start < keptFrom)
        ++first;
    QList<qsizetype> cuts;
    for (qsizetype i = first; i < shown.size(); ++i)
        cuts.append(shown.at(i).start);
    cuts.append(end);
    std::optional<QStringList> riches = richParts(pieces, keptFrom, cuts);
    if (!riches) {
        // A cut that now falls inside a mark: the parts that may change become one again.
        dropAfter(first);
        riches = richParts(pieces, keptFrom, {keptFrom, end});
    }
    for (qsizetype i = 0; i < riches->size(); ++i) {
        if (shown.at(first + i).rich == riches->at(i))
            continue;
        if (first + i + 1 < shown.size()) {
            // Text before a later cut changed, so the lines after it wrap anew: they join this part.
            dropAfter(first + i);
            cuts = cuts.first(i + 1);
            cuts.append(end);
            riches = richParts(pieces, keptFrom, cuts);
        }
        Part &part = shown[first + i];
        part.rich = riches->at(i);
        part.label->setRich(part.rich);
        break;
    }
}

void AnswerText::cutLast(const Pieces &pieces, qsizetype end)
{
    Part &last = shown.last();
    const int width = contentsRect().width();
    if (width <= 0)
        return;
    // The part laid out as its label lays it out, to find where its lines begin.
    QTextDocument probe;
    probe.setDocumentMargin(0);
    probe.setDefaultFont(last.label->font());
    QTextOption option = probe.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    probe.setDefaultTextOption(option);
    probe.setHtml(last.rich);
    probe.setTextWidth(width);
    // Lays the whole of it out: its lines are made only on demand.
    (void)probe.size();
    if (probe.characterCount() - 1 != end - last.start)
        return;
    // The latest line that begins at a whole pixel, so that the parts above it stack exactly as
    // its lines stood, and where no mark is open.
    for (QTextBlock block = probe.lastBlock(); block.isValid(); block = block.previous()) {
        const QTextLayout *layout = block.layout();
        for (int i = layout->lineCount() - 1; i >= 0; --i) {
            const QTextLine line = layout->lineAt(i);
            const qsizetype at = block.position() + line.textStart();
            const qreal top = layout->position().y() + line.y();
            if (at <= 0 || std::abs(top - std::round(top)) > 0.05)
                continue;
            const std::optional<QStringList> riches = richParts(pieces, keptFrom, {last.start, last.start + at, end});
            if (!riches)
                continue;
            last.rich = riches->at(0);
            last.label->setRich(last.rich);
            auto *label = new InlineMarkdown(*model, this);
            label->setObjectName(QStringLiteral("answer"));
            label->setRich(riches->at(1));
            column->addWidget(label);
            shown.append(Part{label, last.start + at, riches->at(1)});
            cutWidth = width;
            return;
        }
    }
}

void AnswerText::keepFrom(qsizetype start)
{
    // Drops the kept pieces before `start`, a point where no mark is open.
    qsizetype at = keptFrom;
    int depth = 0;
    qsizetype index = 0;
    while (index < kept.size() && at < start) {
        Piece &piece = kept[index];
        if (piece.kind != Piece::Kind::text) {
            depth += piece.kind == Piece::Kind::open ? 1 : -1;
            ++index;
            continue;
        }
        if (at + piece.value.size() > start) {
            piece.value.remove(0, start - at);
            at = start;
            break;
        }
        at += piece.value.size();
        ++index;
    }
    while (depth > 0 && index < kept.size() && kept.at(index).kind == Piece::Kind::close) {
        --depth;
        ++index;
    }
    kept.remove(0, index);
    keptFrom = at;
}

void AnswerText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Parts cut for another width would end their lines short: the answer is read again whole.
    if (shown.size() > 1 && contentsRect().width() != cutWidth) {
        source.clear();
        startOver();
        draw(wanted);
    }
}
