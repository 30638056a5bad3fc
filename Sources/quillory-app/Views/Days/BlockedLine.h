#pragma once

#include "Clock.h"
#include "Date.h"
#include "Model/TimeBlock.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class DisplayTime;
class QLabel;
class QPushButton;
class TimeBlocks;

// The bar at the foot of the page area that confirms the last time block ("“Buy wall plugs” is
// on the calendar, 9:00 AM to 10:00 AM, Friday.") with Undo. It goes 12 s after it began
// showing a block, on the model's clock; a new block starts the 12 s again. Hidden, taking no
// room, while there is no block.
class BlockedLine final : public QWidget {
    Q_OBJECT

public:
    static constexpr double shown = 12;

    BlockedLine(TimeBlocks &blocks, const DisplayTime &time, QWidget *parent = nullptr);

    // The line's sentence: the weekday only for a block on another day than `now`.
    static QString text(const TimeBlock &block, Date now);

    QLabel *sentence() const { return line; }
    QPushButton *undoButton() const { return undo; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<TimeBlocks> blocks;
    const DisplayTime &time;
    QLabel *line;
    QPushButton *undo;
    std::optional<TimeBlock> showing;
    std::optional<Clock::TimerId> timer;
};
