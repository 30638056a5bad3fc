#pragma once

#include "Plans/PlanState.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPointF>

// The small filled circle that tells a plan's state at a glance.
namespace StateDot {

constexpr qreal size = 7;

QColor color(PlanState state, const QPalette &palette);
void paint(QPainter &painter, const QPointF &centre, PlanState state, const QPalette &palette);

} // namespace StateDot
