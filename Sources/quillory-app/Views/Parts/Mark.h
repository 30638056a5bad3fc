#pragma once

#include "Model/Source.h"

#include <QPainter>
#include <QPalette>
#include <QRectF>

#include <optional>

// A source app's drawn mark: its symbol on a rounded square of its colour. Without a source,
// the generic app symbol on grey.
namespace Mark {

void paint(QPainter &painter, const QRectF &rect, std::optional<Source> source, const QPalette &palette);

} // namespace Mark
