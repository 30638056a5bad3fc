#pragma once

#include "Views/Parts/Panel.h"

#include <QPainter>
#include <QWidget>

// Home's pieces lie on the shared panel, radius 14, not lit, painted behind their children.
inline void paintPanelBack(QWidget &widget)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Panel::paintFill(painter, area, 14, false, widget.palette());
    Panel::paintBorder(painter, area, 14, false, widget.palette());
}
