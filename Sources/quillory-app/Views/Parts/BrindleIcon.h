#pragma once

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRectF>

#include <optional>

// The maker's music app: its real icon when it is installed, else the copy of its icon that
// Quillory carries, else the app placeholder.
namespace BrindleIcon {

// The carried picture, read once per run; none when the resource is missing or unreadable.
const std::optional<QImage> &carried();

void paint(QPainter &painter, const QRectF &rect, bool installed, const QPalette &palette);

} // namespace BrindleIcon
