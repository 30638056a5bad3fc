#pragma once

#include "Model/Item.h"
#include "Model/Source.h"
#include "Views/Home/CardBody.h"
#include "Views/Home/HomeRow.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The one-line note of a card: nothing to list, or the app is not connected.
struct NoteLine {
    QString text;
    std::optional<Source> connect;
    bool operator==(const NoteLine &) const = default;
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
using CardPiece = std::variant<NoteLine, NextBlock, HomeRow>;

// What a card that lists rows works out from the model when it is read: the row counts it can
// be drawn with, and its footer and pieces for a row count.
class ListedCard {
public:
    virtual ~ListedCard() = default;

    virtual CardBody::Lines lines() const = 0;
    virtual std::optional<QString> footer(int rows) const = 0;
    virtual QList<CardPiece> pieces(int rows) const = 0;
};
