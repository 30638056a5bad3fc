#pragma once

#include "Views/Home/CardPiece.h"
#include "Views/Parts/CardBody.h"
#include "Views/Rows/RowParts.h"

#include <functional>
#include <memory>


// The body of a card that lists rows: the card's pieces for a row count stacked 6 apart, each at
// its own height, a quotation at the bottom. On the model's clock the shown pieces are read again, so that what reads the
// time ("Now", a countdown, an overdue due time) follows it; when the counts or the footer
// change with it, the card is shown anew.
class ListBody final : public CardBody {
public:
    using Read = std::function<std::unique_ptr<ListedCard>()>;

    ListBody(const RowParts &parts, Read read);
    // With the card as first read already at hand.
    ListBody(const RowParts &parts, std::unique_ptr<ListedCard> first, Read read);

    Lines lines() const override { return state->card->lines(); }
    std::optional<QString> footer(int rows) const override { return state->card->footer(rows); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    QStringList describe(int rows) const override;
    void count(TodayCounts &counts) const override { state->card->count(counts); }
    bool takeOver(CardBody &later, QWidget &built, int rows) override;

    // The height of one piece, and of pieces stacked, at a width.
    static qreal height(const CardPiece &piece, qreal width);
    static qreal height(const QList<CardPiece> &pieces, qreal width);
    static constexpr qreal spacing = 6;

    // What the body and the content it built share: the model as last read. The frame keeps
    // the heights it asks of it, and is told when the content takes a new read in place.
    struct State {
        Read read;
        std::unique_ptr<ListedCard> card;

        qreal height(int rows, qreal width) const;
        // Takes a new read in place of the last.
        void take(std::unique_ptr<ListedCard> fresh);
    };

private:
    RowParts parts;
    std::shared_ptr<State> state;
};
