#pragma once

#include "Date.h"

#include <QWidget>

#include <optional>

class DueList;
class ItemList;
class QLabel;
class QPushButton;
class Quiet;
class Schedule;
class SectionHead;
class TimeBlocks;
struct RowParts;

// The two sections of a day page. Each shows a new reading in place while it keeps its shape, so
// that its list keeps the keyboard's row through the page's refreshes; `renew` says no when the
// section must be made anew.

// The schedule: its heading over the day's chips, rows and now line on a panel, or the day's quiet
// line, or the prompt to connect Calendar. Time blocks are dropped on it.
class ScheduleSection final : public QWidget {
    Q_OBJECT

public:
    ScheduleSection(const RowParts &rows, TimeBlocks &blocks, const Schedule &schedule, QWidget *parent = nullptr);

    // Shows `schedule`; no when it is another day's, or Calendar was connected or not, or the day
    // became empty or was so, or its quiet line reads otherwise.
    bool renew(const Schedule &schedule);

private:
    struct Shape {
        Date day;
        bool connected = false;
        std::optional<QString> quiet;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeOf(const Schedule &schedule);

    Shape shape;
    SectionHead *head = nullptr;
    ItemList *list = nullptr;
};

// The due list: its heading over the day's reminders on a panel, with the line of an empty day and
// the count of undated reminders that leads to Reminders; or the prompt to connect Reminders.
class DueSection final : public QWidget {
    Q_OBJECT

public:
    DueSection(const RowParts &rows, const DueList &due, QWidget *parent = nullptr);

    // Shows `due`; no when Reminders was connected or not, or one of the panel's parts (the empty
    // line, the list, the undated count) came or went.
    bool renew(const DueList &due);

private:
    struct Shape {
        bool connected = false;
        bool empty = false;
        bool rows = false;
        bool more = false;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeOf(const DueList &due);

    Shape shape;
    SectionHead *head = nullptr;
    QLabel *emptyLine = nullptr;
    ItemList *list = nullptr;
    QPushButton *moreButton = nullptr;
};
