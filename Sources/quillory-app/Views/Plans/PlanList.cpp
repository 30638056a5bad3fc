/*
 * Turns two lists of plans and a time into the flat rows that the base list view shows. Each
 * setter stores its input and calls showPlans, which builds all rows again from the stored lists,
 * time and picked id and passes them to updateRows. A user's choice enters through activate, which
 * picks the row by way of select and then emits chosen; a direct call of select emits nothing.
 */
#include "Views/Plans/PlanList.h"

#include "Model/PlanWords.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Plans/PlansPage.h"
#include "Views/Rows/RowParts.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace {

// A section's caption sits at the foot of its own 28 pixels.
constexpr int headingHeight = 28;
// Part of the heading's 28 pixels, not added to them.
constexpr int belowHeading = 4;
// The captions and the rows' lit shapes stand this far in from the list's edges.
constexpr int insetX = 6;

} // namespace

PlanList::PlanList(const RowParts &rows, QWidget *parent) : RowListView(rows, rows.actions(), false, parent)
{
    setObjectName(QStringLiteral("planList"));
    setFixedWidth(width);
}

void PlanList::setPlans(const QList<Plan> &waiting, const QList<Plan> &history, Date now)
{
    this->waiting = waiting;
    this->history = history;
    this->now = now;
    showPlans();
}

void PlanList::setNow(Date now)
{
    this->now = now;
    showPlans();
}

void PlanList::select(const std::optional<QString> &id)
{
    // Picking the same plan again builds no rows. This also ends the loop if a receiver of chosen
    // answers by selecting the id it was given.
    if (id == picked)
        return;
    picked = id;
    showPlans();
}

void PlanList::showPlans()
{
    // What remains of the heading's height above its caption: with a font 14 high, 28 - 4 - 14 =
    // 10, so the three rows of a heading add up to 28.
    const int aboveHeading = headingHeight - belowHeading - QFontMetrics(SectionLabel::font()).height();
    QList<ListRow> rows;
    for (const auto &[label, plans] : {std::pair{PlansPage::waitingLabel(), &waiting}, std::pair{PlansPage::historyLabel(), &history}}) {
        // An empty section loses its caption too, so no heading stands over nothing.
        if (plans->isEmpty())
            continue;
        rows.append(ListRow{SpaceRow{aboveHeading}});
        rows.append(ListRow{HeadingRow{HeadingRow::Style::caption, label}});
        rows.append(ListRow{SpaceRow{belowHeading}});
        for (const Plan &plan : *plans)
            rows.append(ListRow{PlanRow{plan, PlanWords::line(plan, now), plan.id == picked}});
    }
    updateRows(std::move(rows));
}

QRect PlanList::contentRect(const QRect &row) const
{
    return row.adjusted(insetX, 0, -insetX, 0);
}

QStringList PlanList::texts() const
{
    QStringList texts;
    for (const ListRow &row : rows()) {
        if (const HeadingRow *heading = row.as<HeadingRow>())
            texts.append(heading->label);
        else if (const PlanRow *plan = row.as<PlanRow>())
            texts.append(plan->plan.title + QStringLiteral(" | ") + plan->line);
    }
    return texts;
}

void PlanList::activate(Spot spot)
{
    // The range is checked before the row is read, as a spot may lie on no row. Headings and
    // spaces give null here and are ignored.
    const PlanRow *plan = spot.row >= 0 && spot.row < rows().size() ? rows().at(spot.row).as<PlanRow>() : nullptr;
    if (!plan)
        return;
    // Ctrl on the picked row lets go of it, as in any list of one choice.
    const bool letGo = plan->picked && QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    // Holds its own copy of the id, because select replaces the rows that the plan pointer looks
    // into.
    const std::optional<QString> choice = letGo ? std::nullopt : std::optional(plan->plan.id);
    if (choice == picked)
        return;
    // Picked before the signal goes out, so a receiver that asks for the selection already gets
    // the new one.
    select(choice);
    emit chosen(choice);
}

#include "moc_PlanList.cpp"
