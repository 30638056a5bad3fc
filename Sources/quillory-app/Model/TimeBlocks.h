#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/Observed.h"
#include "Model/Source.h"
#include "Model/TimeBlock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ConnectedApps;
class DropProvider;
class Index;
class IndexUpkeep;
class Notices;
class PlanRunner;
class ProjectBook;
class QTimeZone;
class TaskQueue;
class UndoSteps;

// Reminders given an hour of calendar time: finding the hour, writing the event with its index
// row and project memberships as one "Block Time" undo step, and taking it back out.
//
// The event's row goes into the index at once, yet a Calendar read that began before the block
// replaces every Calendar row with what it read, without the new event. Until a read that began
// later has landed, the hour stays busy through madeHours, for at most ten minutes.
class TimeBlocks : public QObject {
    Q_OBJECT
public:
    using MadeHours = QHash<QString, MadeHour>;

    // How long an hour made by a block is honoured without a read that carries it.
    static constexpr double madeHourLife = 600;
    // The length block asks for.
    static constexpr double hour = 3600;

    // What the blocks read and write through; the model hands it over.
    struct Services {
        Index &index;
        ProjectBook &projects;
        PlanRunner &plans;
        TaskQueue &tasks;
        bool demo = false;
        // The model's now and display zone: what days and today are measured by.
        std::function<Date()> modelNow;
        std::function<QTimeZone()> displayZone;
        UndoSteps &undo;
        Notices &notices;
        ConnectedApps &apps;
        IndexUpkeep &upkeep;
    };

    explicit TimeBlocks(const Services &services, QObject *parent = nullptr);

    // The start of the first free stretch of that length on the day, between 09:00 and 21:00
    // (else until midnight), on today not before the next half hour; none when nothing fits.
    std::optional<Date> freeHour(Date day, double length) const;
    // The checks of a drop, a free hour, then place; every refusal sets the problem.
    std::optional<TimeBlock> block(const QString &id, Date day);
    // Writes the event, its index row and memberships and registers the step; none on failure,
    // with the problem set.
    std::optional<TimeBlock> place(const QString &reminder, const QString &title, const QString &list, Date start, Date end,
                                   const QStringList &projects);
    // Takes the block back out of Calendar, the index and its projects, registering the step that
    // places it again. No when Calendar refused the removal: then nothing changed.
    bool unblock(const TimeBlock &block);
    // The confirmation line's Undo.
    void undoLastBlock();
    // Whether a dragged item may become a block.
    bool canTakeBlock(const std::optional<Item> &item) const;
    // Takes the first provider of an item of ours and blocks it on the day once its id has
    // arrived, as one undo step. No when none offers an item of ours.
    bool takeBlockDrop(const QList<std::shared_ptr<DropProvider>> &providers, Date day);
    // An import of the source that began reading at `readFrom` has landed: a Calendar read
    // carries every hour made before it began.
    void importLanded(Source source, Date readFrom);

    const MadeHours &madeHours() const { return made; }

    QUILLORY_OBSERVED(std::optional<TimeBlock>, lastBlock, setLastBlock);

private:
    // Whether the day is today in the display zone.
    bool isToday(Date day) const;

    Index &index;
    ProjectBook &book;
    PlanRunner &runner;
    TaskQueue &tasks;
    const bool demo;
    const std::function<Date()> modelNow;
    const std::function<QTimeZone()> displayZone;
    UndoSteps &undo;
    Notices &notices;
    ConnectedApps &apps;
    IndexUpkeep &upkeep;
    MadeHours made;
};
