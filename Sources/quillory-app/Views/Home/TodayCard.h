#pragma once

#include "Views/Home/CardPiece.h"
#include "Views/Rows/EventRow.h"

class DayQueries;
class DisplayTime;
class ItemActions;
class ItemQueries;
class SourceStatus;

// What is left of today's calendar, led by the next timed event, then, while room is left, the
// events of the coming week. Each event is listed once: on today's rows when it is today's,
// else on the first later day it touches.
class TodayCard final : public ListedCard {
public:
    TodayCard(const DayQueries &days, const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions);

    CardBody::Lines lines() const override { return {lower, upper}; }
    std::optional<QString> footer(int rows) const override;
    QList<CardPiece> pieces(int rows) const override;
    void count(TodayCounts &counts) const override { counts.eventsLeft = int(left); }

private:
    HomeRow row(const Item &event, bool later, const EventRow::People &people) const;
    NextBlock block(const Item &event) const;

    ItemActions &actions;
    Date now;
    bool connected = false;
    std::optional<NextBlock> next;
    // Today's events that are not over, less the next one; then the coming week's, day by day:
    // the rows of the first of each, and how many there are.
    QList<HomeRow> rest;
    QList<HomeRow> ahead;
    qsizetype restCount = 0;
    // Today's events not over, the next one among them.
    qsizetype left = 0;
    qsizetype aheadCount = 0;
    int lower = 5;
    int upper = 5;
};
