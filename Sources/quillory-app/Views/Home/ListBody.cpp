#include "Views/Home/ListBody.h"

#include "Model/DisplayTime.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Views/Home/HighlightBlock.h"
#include "Views/Home/NextBlockView.h"
#include "Views/Home/ReadLaterCard.h"
#include "Views/Parts/CardNote.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Rows/HomeRowPainter.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/RowParts.h"

#include <QVBoxLayout>

namespace {

// What a piece stands for: pieces with the same keys in the same order are updated in place.
QString key(const CardPiece &piece)
{
    if (const auto *note = std::get_if<NoteLine>(&piece))
        return QStringLiteral("note:") + note->text + (note->connect ? QStringLiteral(":connect") : QString());
    if (const auto *block = std::get_if<NextBlock>(&piece))
        return QStringLiteral("next:") + block->event.id;
    if (const auto *quotation = std::get_if<Quotation>(&piece))
        return QStringLiteral("quote:") + quotation->highlight.id;
    return QStringLiteral("row:") + std::get<HomeRow>(piece).id;
}

// Whether two rows draw alike and stand for the same.
bool sameLook(const ListRow &fresh, const ListRow &shown)
{
    const HomeRow *a = fresh.as<HomeRow>();
    const HomeRow *b = shown.as<HomeRow>();
    return a && b && a->id == b->id && a->title == b->title && a->sub == b->sub && a->subRed == b->subRed && a->trail == b->trail &&
           a->trailRed == b->trailRed && a->strong == b->strong && a->lead == b->lead && a->item == b->item && bool(a->clear) == bool(b->clear);
}

// The built content: the pieces in a column, kept following the model's clock. Each run of rows
// is one row list.
class PieceStack final : public QWidget {
public:
    PieceStack(const RowParts &parts, std::shared_ptr<ListBody::State> state, int rows) : parts(parts), state(std::move(state)), rows(rows)
    {
        setObjectName(QStringLiteral("cardPieces"));
        column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(int(ListBody::spacing));
        build(this->state->card->pieces(rows));
        PageRefresh::forward(parts.time, &DisplayTime::nowChanged, this, [this] { follow(); });
    }

private:
    void build(const QList<CardPiece> &pieces)
    {
        while (QLayoutItem *item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        shown.clear();
        QList<ItemList *> runs;
        bool bottom = false;
        for (const CardPiece &piece : pieces) {
            if (std::holds_alternative<HomeRow>(piece)) {
                if (runs.isEmpty() || shown.isEmpty() || shown.last().widget != runs.last()) {
                    auto *run = new ItemList(parts, this);
                    run->setObjectName(QStringLiteral("cardRows"));
                    run->viewport()->setCursor(Qt::PointingHandCursor);
                    column->addWidget(run);
                    runs.append(run);
                }
                shown.append({key(piece), runs.last()});
                continue;
            }
            if (const auto *quotation = std::get_if<Quotation>(&piece)) {
                // Takes its height from the width it is given; the room the rows leave goes above it.
                auto *block = new HighlightBlock(parts.menu, quotation->highlight, this);
                column->addStretch(1);
                column->addWidget(block);
                shown.append({key(piece), block});
                bottom = true;
                continue;
            }
            QWidget *part = nullptr;
            if (const auto *note = std::get_if<NoteLine>(&piece))
                part = new CardNote(parts.navigation(), note->text, note->connect, this);
            else
                part = new NextBlockView(parts.menu, std::get<NextBlock>(piece), this);
            part->setFixedHeight(int(std::ceil(ListBody::height(piece, 0))));
            column->addWidget(part);
            shown.append({key(piece), part});
        }
        if (!bottom)
            column->addStretch(1);
        for (ItemList *run : std::as_const(runs)) {
            run->setRows(rowsOf(pieces, run));
            run->setFixedHeight(int(std::ceil(ListBody::height(piecesOf(pieces, run), 0))));
        }
    }

public:
    bool builtFor(int count) const { return count == rows; }

    // Whether a later read of the card fits the frame as measured: the same row bounds and
    // the same height.
    bool fits(const ListedCard &fresh) const
    {
        return fresh.lines().lower == state->card->lines().lower && fresh.lines().upper == state->card->lines().upper &&
               ListBody::height(fresh.pieces(rows), width()) == state->height(rows, width());
    }

    // Shows a later read that fits in place; other row counts may measure otherwise now.
    void takeRead(std::unique_ptr<ListedCard> fresh)
    {
        const QList<CardPiece> pieces = fresh->pieces(rows);
        state->take(std::move(fresh));
        if (auto *card = qobject_cast<HomeCard *>(parentWidget()))
            card->forgetHeights();
        setPieces(pieces);
    }

private:
    void follow()
    {
        std::unique_ptr<ListedCard> fresh = state->read();
        // Only the frame draws the footer: a new one measures the card again.
        if (!fits(*fresh) || fresh->footer(rows) != state->card->footer(rows)) {
            state->take(std::move(fresh));
            // The frame measures again and builds new content; this one goes with it.
            if (auto *card = qobject_cast<HomeCard *>(parentWidget()))
                QMetaObject::invokeMethod(card, &HomeCard::reload, Qt::QueuedConnection);
            return;
        }
        takeRead(std::move(fresh));
    }

    // Shows the pieces: the widgets kept where the same pieces stand in the same order, only
    // the rows that read otherwise set anew.
    void setPieces(const QList<CardPiece> &pieces)
    {
        const bool same = std::equal(pieces.cbegin(), pieces.cend(), shown.cbegin(), shown.cend(),
                                     [](const CardPiece &piece, const Shown &part) { return key(piece) == part.key; });
        if (!same)
            return build(pieces);
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            if (std::holds_alternative<HomeRow>(pieces.at(k)) && (k == 0 || shown.at(k - 1).widget != shown.at(k).widget)) {
                // Rows set anew lose the pointer's light (the keyboard's row they keep): a run
                // that reads as it did stays as it is.
                auto *run = static_cast<ItemList *>(shown.at(k).widget);
                QList<ListRow> fresh = rowsOf(pieces, run);
                if (!std::equal(fresh.cbegin(), fresh.cend(), run->rows().cbegin(), run->rows().cend(), sameLook))
                    run->setRows(std::move(fresh));
            } else if (const auto *block = std::get_if<NextBlock>(&pieces.at(k))) {
                static_cast<NextBlockView *>(shown.at(k).widget)->setBlock(*block);
            }
        }
    }

    // The pieces the part shows: one, or a run of rows.
    QList<CardPiece> piecesOf(const QList<CardPiece> &pieces, const QWidget *part) const
    {
        QList<CardPiece> mine;
        for (qsizetype k = 0; k < shown.size() && k < pieces.size(); ++k) {
            if (shown.at(k).widget == part)
                mine.append(pieces.at(k));
        }
        return mine;
    }

    QList<ListRow> rowsOf(const QList<CardPiece> &pieces, const QWidget *run) const
    {
        QList<ListRow> listed;
        for (const CardPiece &piece : piecesOf(pieces, run))
            listed.append(ListRow{std::get<HomeRow>(piece)});
        return listed;
    }

    struct Shown {
        QString key;
        QWidget *widget;
    };

    RowParts parts;
    std::shared_ptr<ListBody::State> state;
    int rows;
    QVBoxLayout *column;
    // Each piece with the widget that shows it; a run of rows shares its list.
    QList<Shown> shown;
};

} // namespace

ListBody::ListBody(const RowParts &parts, Read read) : ListBody(parts, read(), read)
{
}

ListBody::ListBody(const RowParts &parts, std::unique_ptr<ListedCard> first, Read read) : parts(parts), state(std::make_shared<State>())
{
    state->card = std::move(first);
    state->read = std::move(read);
}

qreal ListBody::height(const CardPiece &piece, qreal width)
{
    if (const auto *note = std::get_if<NoteLine>(&piece))
        return CardNote::height(note->connect.has_value());
    if (const auto *quotation = std::get_if<Quotation>(&piece))
        return HighlightBlock::heightAt(quotation->highlight, width);
    if (std::holds_alternative<NextBlock>(piece))
        return std::ceil(NextBlockView::blockHeight());
    return std::ceil(HomeRowPainter::rowHeight());
}

qreal ListBody::height(int rows, qreal width) const
{
    return state->height(rows, width);
}

qreal ListBody::State::height(int rows, qreal width) const
{
    return ListBody::height(card->pieces(rows), width);
}

void ListBody::State::take(std::unique_ptr<ListedCard> fresh)
{
    card = std::move(fresh);
}

qreal ListBody::height(const QList<CardPiece> &pieces, qreal width)
{
    qreal total = 0;
    for (const CardPiece &piece : pieces)
        total += height(piece, width);
    return total + spacing * qreal(std::max<qsizetype>(pieces.size() - 1, 0));
}

QStringList ListBody::describe(int rows) const
{
    QStringList lines;
    for (const CardPiece &piece : state->card->pieces(rows))
        lines.append(::describe(piece));
    return lines;
}

QString describe(const CardPiece &piece)
{
    if (const auto *note = std::get_if<NoteLine>(&piece))
        return QStringLiteral("note: ") + note->text + (note->connect ? QStringLiteral(" [Connect]") : QString());
    if (const auto *block = std::get_if<NextBlock>(&piece))
        return QStringLiteral("next: ") + block->line + QStringLiteral(" | ") + block->title + QStringLiteral(" | ") + block->detail;
    if (const auto *quotation = std::get_if<Quotation>(&piece))
        return QStringLiteral("quote: ") + quotation->highlight.title + QStringLiteral(" | ") + ReadLaterCard::source(quotation->highlight);
    const HomeRow &row = std::get<HomeRow>(piece);
    const QString red = QStringLiteral(" (red)");
    return QStringLiteral("row: ") + row.title + QStringLiteral(" | ") + row.sub + (row.subRed ? red : QString()) + QStringLiteral(" | ") +
           row.trail + (row.trailRed ? red : QString());
}

QWidget *ListBody::build(int rows) const
{
    return new PieceStack(parts, state, rows);
}

bool ListBody::takeOver(CardBody &later, QWidget &built, int rows)
{
    auto *read = dynamic_cast<ListBody *>(&later);
    auto *stack = dynamic_cast<PieceStack *>(&built);
    if (!read || !stack || !stack->builtFor(rows) || !stack->fits(*read->state->card))
        return false;
    stack->takeRead(std::move(read->state->card));
    return true;
}
