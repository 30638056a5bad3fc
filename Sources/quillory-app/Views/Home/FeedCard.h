#pragma once

#include "Model/HomeCardID.h"
#include "Model/Item.h"
#include "Views/Home/CardPiece.h"

#include <QList>

class DisplayTime;
class ItemActions;
class ItemQueries;
class SourceStatus;

// The Messages, Mail and Phone cards: the newest conversations, mails or calls of one app, as
// many as fit, and a footer of what else is waiting. One family; what sets each apart is a line
// of a table.
class FeedCard final : public ListedCard {
public:
    // What sets one card of the family apart: a line of the table.
    struct Feed;

    // `card` is one of the family.
    FeedCard(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions, HomeCardID card);

    const QList<Item> &items() const { return read; }
    CardBody::Lines lines() const override;
    std::optional<QString> footer(int rows) const override;
    std::optional<NoteLine> note() const;
    QList<HomeRow> rows(int count) const;
    QList<CardPiece> pieces(int rows) const override;

    // Who sent a mail: the name or address Mail gave, else its first handle, else nothing.
    static QString sender(const Item &mail);

private:
    ItemActions &actions;
    const Feed &feed;
    Date now;
    bool connected;
    QList<Item> read;
};
