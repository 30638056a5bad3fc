/*
 * Builds a day's schedule and due list as widgets that can take new data in place. Each
 * constructor stores a Shape, the facts that decide which child widgets exist, and builds just
 * those children. renew compares the new data's shape with the stored one: if they match, it
 * updates the heading, rows and texts and returns true. If not, it changes nothing and returns
 * false, and the section has to be built anew to show the data.
 */
#include "Views/Days/DaySections.h"

#include "Model/Navigation.h"
#include "Views/Days/ConnectPrompt.h"
#include "Views/Days/DayDrop.h"
#include "Views/Days/DayPage.h"
#include "Views/Days/DueList.h"
#include "Views/Days/FlowChips.h"
#include "Views/Days/NowLine.h"
#include "Views/Days/Schedule.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionHead.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Rows/RowParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QVBoxLayout *column(QWidget &widget, int spacing)
{
    auto *layout = new QVBoxLayout(&widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The panel's inside, padded as a list's panel is.
QWidget *panelInside(QVBoxLayout *&layout)
{
    // The widget is returned and its layout comes back through the reference, so whatever the
    // caller passed in is overwritten.
    auto *inner = new QWidget;
    layout = column(*inner, 0);
    layout->setContentsMargins(0, RowMetrics::panelPadding, 0, RowMetrics::panelPadding);
    return inner;
}

// Used by both the constructor and renew, so that a renewed heading is made up just like a new
// one.
SectionHead::Content scheduleHead(const Schedule &schedule)
{
    return {Schedule::heading, bundleID(Source::calendar), std::nullopt, schedule.count()};
}

SectionHead::Content dueHead(const DueList &due)
{
    return {DueList::heading, bundleID(Source::reminders), std::nullopt, due.count()};
}

// The schedule's list: the chips of the all-day events, then the timed events with the now line
// among them.
QList<ListRow> scheduleRows(const Schedule &schedule)
{
    QList<ListRow> rows;
    if (!schedule.allDay().isEmpty()) {
        const int below = schedule.rows().isEmpty() ? 12 : 4;
        // The factory holds its own copy of the events, so it does not depend on the schedule
        // passed in.
        rows.append(ListRow{WidgetRow{QStringLiteral("chips"), [items = schedule.allDay(), below] {
            auto *holder = new QWidget;
            auto *layout = new QHBoxLayout(holder);
            layout->setContentsMargins(14, 12, 14, below);
            layout->addWidget(new FlowChips(items, holder));
            return holder;
        }}});
    }
    // One step more than there are events: with 2 events, a nowAt of 2 puts the now line after the
    // last one.
    for (qsizetype at = 0; at <= schedule.rows().size(); ++at) {
        if (schedule.nowAt() == at)
            rows.append(ListRow{WidgetRow{QStringLiteral("nowLine"), [time = schedule.nowText()] { return new NowLine(time); }}});
        if (at < schedule.rows().size())
            rows.append(ListRow{schedule.rows().at(at)});
    }
    return rows;
}

QList<ListRow> dueRows(const DueList &due)
{
    QList<ListRow> rows;
    for (const ReminderRow &row : due.rows())
        rows.append(ListRow{row});
    return rows;
}

} // namespace

ScheduleSection::ScheduleSection(const RowParts &rows, TimeBlocks &blocks, const Schedule &schedule, QWidget *parent)
    : QWidget(parent), shape(shapeOf(schedule))
{
    setObjectName(QStringLiteral("schedule"));
    QVBoxLayout *layout = column(*this, DayPage::sectionGap);
    head = new SectionHead(scheduleHead(schedule), this);
    layout->addWidget(head);
    // The body follows the stored shape, not the schedule, so that what is built matches what
    // renew later compares.
    if (!shape.connected) {
        layout->addWidget(new ConnectPrompt(rows.navigation(), Source::calendar, Schedule::connectLine, this));
    } else if (shape.quiet) {
        layout->addWidget(new Quiet(*shape.quiet, this));
    } else {
        // Set in this branch only, which is why renew tests the pointer before it updates rows.
        list = new ItemList(rows);
        list->setObjectName(QStringLiteral("scheduleRows"));
        list->setRows(scheduleRows(schedule));
        QVBoxLayout *inside = nullptr;
        QWidget *inner = panelInside(inside);
        inside->addWidget(list);
        layout->addWidget(new Panel(inner, RowMetrics::panelRadius, false, this));
    }
    // The target's day is fixed here. That is why the day is part of the shape: new data for
    // another day makes renew fail instead of leaving drops on the old day.
    DayDrop::install(*this, blocks, schedule.day());
}

ScheduleSection::Shape ScheduleSection::shapeOf(const Schedule &schedule)
{
    // The quiet line counts only when connected, as only then is it shown; its whole text is
    // compared, so a new wording also needs a new section.
    return {schedule.day(), schedule.connected(), schedule.connected() ? schedule.quiet() : std::nullopt};
}

bool ScheduleSection::renew(const Schedule &schedule)
{
    if (shapeOf(schedule) != shape)
        return false;
    // Reached only with equal shapes, so the children that exist are the ones the new schedule
    // needs.
    head->setContent(scheduleHead(schedule));
    if (list)
        list->updateRows(scheduleRows(schedule));
    return true;
}

DueSection::DueSection(const RowParts &rows, const DueList &due, QWidget *parent)
    : QWidget(parent), shape(shapeOf(due))
{
    setObjectName(QStringLiteral("due"));
    QVBoxLayout *layout = column(*this, DayPage::sectionGap);
    head = new SectionHead(dueHead(due), this);
    layout->addWidget(head);
    if (!shape.connected) {
        layout->addWidget(new ConnectPrompt(rows.navigation(), Source::reminders, DueList::connectLine, this));
        // Only the heading and the prompt exist in this case; the list, the empty line and the
        // button are not made.
        layout->addStretch(1);
        return;
    }
    QVBoxLayout *inside = nullptr;
    QWidget *inner = panelInside(inside);
    if (const std::optional<QString> empty = due.empty()) {
        emptyLine = mutedLabel(*empty, 13);
        emptyLine->setObjectName(QStringLiteral("dueEmpty"));
        emptyLine->setContentsMargins(14, 14, 14, 14);
        inside->addWidget(emptyLine);
    }
    // Checked apart from the empty line, so both can stand in one panel.
    if (shape.rows) {
        list = new ItemList(rows);
        list->setObjectName(QStringLiteral("dueRows"));
        list->setRows(dueRows(due));
        inside->addWidget(list);
    }
    if (const std::optional<QString> more = due.more()) {
        auto *rule = new QFrame(inner);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        // As faint as every other rule between rows.
        Color::ink(*rule, Color::quaternary);
        rule->setContentsMargins(14, 4, 14, 4);
        inside->addWidget(rule);
        moreButton = new QPushButton(*more, inner);
        moreButton->setObjectName(QStringLiteral("dueMore"));
        moreButton->setFlat(true);
        moreButton->setFont(pixelFont(12));
        moreButton->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 14px;"));
        // Holds a guarded pointer to the navigation, so a click after that is gone does nothing.
        connect(moreButton, &QPushButton::clicked, moreButton, [navigation = QPointer<Navigation>(&rows.navigation())] {
            if (navigation)
                navigation->setSelection(Pane::app(Source::reminders));
        });
        inside->addWidget(moreButton);
    }
    layout->addWidget(new Panel(inner, RowMetrics::panelRadius, false, this));
    layout->addStretch(1);
}

DueSection::Shape DueSection::shapeOf(const DueList &due)
{
    // Only whether each part is there counts, not its text or number: going from 3 rows to 5 keeps
    // the shape, going from 1 to 0 changes it.
    return {due.connected(), due.empty().has_value(), !due.rows().isEmpty(), due.more().has_value()};
}

bool DueSection::renew(const DueList &due)
{
    if (shapeOf(due) != shape)
        return false;
    head->setContent(dueHead(due));
    // Equal shapes mean that due.empty() has a value whenever this label was made, so it can be
    // read without a check.
    if (emptyLine)
        emptyLine->setText(*due.empty());
    if (list)
        list->updateRows(dueRows(due));
    // The same holds for the button and due.more(); only the text changes, and the click's
    // connection stays.
    if (moreButton)
        moreButton->setText(*due.more());
    return true;
}

#include "moc_DaySections.cpp"
