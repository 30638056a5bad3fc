#pragma once

#include "Model/Item.h"
#include "Views/Home/CardPiece.h"

#include <QList>

class DisplayTime;
class ItemActions;
class ItemQueries;
class SourceStatus;

// The Read later card: Safari's reading list, unread first, and the newest Books highlight as a
// quotation below the rows.
class ReadLaterCard final : public ListedCard {
public:
    ReadLaterCard(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions);

    // Unread before read, then the latest first; items equal on both keep their order. An item
    // without a date counts as the oldest.
    static QList<Item> ordered(QList<Item> items);

    const QList<Item> &readingList() const { return reading; }
    const std::optional<Item> &highlight() const { return newest; }
    // A highlight leaves room for fewer rows.
    CardBody::Lines lines() const override;
    std::optional<QString> footer(int rows) const override;
    // Above the rows: none while Safari or Books has something to show.
    std::optional<NoteLine> note() const;
    // The first `count` of the reading list.
    QList<HomeRow> rows(int count) const;
    QList<CardPiece> pieces(int rows) const override;
    void count(TodayCounts &counts) const override;
    // The highlight's second line: its book and author, those there are.
    static QString source(const Item &highlight);

private:
    ItemActions &actions;
    Date now;
    bool safari;
    bool books;
    QList<Item> reading;
    std::optional<Item> newest;
};
