#pragma once

#include "Model/Item.h"
#include "Views/Home/NoteLine.h"
#include "Views/Home/TodayCounts.h"
#include "Views/Parts/CardBody.h"
#include "Views/Rows/HomeRow.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// A quotation drawn at the bottom of a card, below its rows: the room the rows leave is above it.
struct Quotation {
    Item highlight;
};

// The tinted block over the Today card for the next timed event.
struct NextBlock {
    Item event;
    // "Next up · " and the time left until it starts.
    QString line;
    QString title;
    // The day word and the time, and the place, joined by " · ".
    QString detail;
    std::optional<QString> colorHex;

    static inline const QString help = QStringLiteral("Open Calendar");
};

// One part of a listing card's content, in the order drawn from the top.
using CardPiece = std::variant<NoteLine, NextBlock, HomeRow, Quotation>;

// What a card that lists rows works out from the model when it is read: the row counts it can
// be drawn with, and its footer and pieces for a row count.
class ListedCard {
public:
    virtual ~ListedCard() = default;

    virtual CardBody::Lines lines() const = 0;
    virtual std::optional<QString> footer(int) const { return std::nullopt; }
    virtual QList<CardPiece> pieces(int rows) const = 0;
    // Fills in what the card read that the counts strip shows too.
    virtual void count(TodayCounts &) const {}
};

// A piece as a line of text: "note: Nothing due today.", "next: line | title | detail",
// "row: title | sub | trail" with "(red)" after a red part, "quote: quotation | source", and
// " [Connect]" after a note that connects.
QString describe(const CardPiece &piece);

// A note, when there is one, above rows.
inline QList<CardPiece> notedRows(const std::optional<NoteLine> &note, const QList<HomeRow> &rows)
{
    QList<CardPiece> pieces;
    if (note)
        pieces.append(*note);
    for (const HomeRow &row : rows)
        pieces.append(row);
    return pieces;
}
