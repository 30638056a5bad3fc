/*
 * Gives each plan state its colour and paints the dot in it, leaving the painter as it was found.
 */
#include "Views/Parts/StateDot.h"

#include "Views/Parts/Color.h"

QColor StateDot::color(PlanState state, const QPalette &palette)
{
    switch (state) {
    case PlanState::draft: return Color::accent(palette);
    case PlanState::running: return Color::orange();
    case PlanState::stopped: return Color::yellow();
    case PlanState::done: return Color::green();
    case PlanState::undone:
    case PlanState::cancelled: return Color::withOpacity(Color::secondary(palette), 0.5);
    }
    // Reached by a value that no case names; without a default case, compilers can warn of a state
    // left out.
    return Color::secondary(palette);
}

void StateDot::paint(QPainter &painter, const QPointF &centre, PlanState state, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(state, palette));
    // The radii are half of `size`, 3.5 pixels each way.
    painter.drawEllipse(centre, size / 2, size / 2);
    painter.restore();
}
