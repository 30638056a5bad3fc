/*
 * Shows the model's last time block as a sentence beside an Undo button. follow() runs at
 * construction and again when the last block changes, and brings visibility, text and timer into
 * line with the model. When the time is up the timer clears the block in the model rather than
 * hiding the bar itself.
 */
#include "Views/Days/BlockedLine.h"

#include "Model/DisplayTime.h"
#include "Model/TimeBlockTexts.h"
#include "Model/TimeBlocks.h"
#include "Model/When.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/ProblemBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

BlockedLine::BlockedLine(TimeBlocks &blocks, const DisplayTime &time, QWidget *parent)
    : QWidget(parent), blocks(&blocks), time(time), line(new QLabel(this)), undo(new QPushButton(TimeBlockTexts::undo, this))
{
    setObjectName(QStringLiteral("blockedLine"));
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("calendar.badge.checkmark"), 16, Color::accent(palette()), devicePixelRatioF()));
    line->setObjectName(QStringLiteral("blockedText"));
    line->setFont(pixelFont(12.5));
    // A title holding markup is shown as typed instead of being rendered.
    line->setTextFormat(Qt::PlainText);
    // The width hint is ignored, so a long title can't force the bar wider.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    undo->setObjectName(QStringLiteral("blockedUndo"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(line, 1, Qt::AlignVCenter);
    row->addWidget(undo, 0, Qt::AlignVCenter);
    connect(undo, &QPushButton::clicked, this, [this] {
        if (this->blocks)
            this->blocks->undoLastBlock();
    });
    PageRefresh::forward(blocks, &TimeBlocks::lastBlockChanged, this, [this] { follow(); });
    follow();
}

QString BlockedLine::text(const TimeBlock &block, Date now)
{
    const QTimeZone &zone = When::zone();
    // Both moments are turned into dates in the same zone before they are compared. On a Thursday,
    // a block for Friday at 9:00 gets its weekday, and one for later that Thursday doesn't.
    const bool today = block.start.toDateTime(zone).date() == now.toDateTime(zone).date();
    using namespace TimeBlockTexts;
    return blockedOpen + block.title + blockedOnCalendar + When::time(block.start) + blockedTo + When::time(block.end)
         + (today ? QString() : blockedDaySeparator + When::weekday(block.start)) + blockedEnd;
}

void BlockedLine::follow()
{
    const std::optional<TimeBlock> block = blocks ? blocks->lastBlock() : std::nullopt;
    setVisible(block.has_value());
    // A repeated signal for the same block leaves the running timer alone, so it doesn't lengthen
    // the showing.
    if (block == showing)
        return;
    showing = block;
    // Cancelled even when there is no new block; an old timer left running could otherwise end a
    // later block's showing early.
    if (timer) {
        Clock::current().cancel(*timer);
        timer.reset();
    }
    if (!block)
        return;
    line->setText(text(*block, time.now()));
    timer = Clock::current().after(shown, this, [this] {
        timer.reset();
        // Clears only the block this timer was started for, not one that has since taken its
        // place.
        if (blocks && showing && blocks->lastBlock() == showing)
            blocks->setLastBlock(std::nullopt);
    });
}

void BlockedLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ProblemBar::paintBar(painter, rect(), palette());
}

#include "moc_BlockedLine.cpp"
