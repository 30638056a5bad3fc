#pragma once

#include "Views/Home/CardPiece.h"

class DayQueries;
class DisplayTime;
class ItemActions;
class SourceStatus;

// The open reminders: today's first, overdue ones among them, then, while room is left, those
// of the coming week; the footer counts today's that do not fit and those without a date.
class DueCard final : public ListedCard {
public:
    DueCard(const DayQueries &days, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions);

    CardBody::Lines lines() const override { return {5, upper}; }
    std::optional<QString> footer(int rows) const override;
    QList<CardPiece> pieces(int rows) const override;
    void count(TodayCounts &counts) const override;

private:
    HomeRow row(const Item &reminder) const;

    const DayQueries &days;
    ItemActions &actions;
    Date now;
    bool connected = false;
    // Today's reminders, overdue ones among them, then the coming week's: the rows of the first of
    // them, and how many of the week's there are.
    QList<Item> today;
    QList<HomeRow> due;
    QList<HomeRow> upcoming;
    qsizetype upcomingCount = 0;
    int undated = 0;
    int upper = 5;
};
