#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>

// When a press turns into a drag: the left button still held, the pointer gone the desktop's
// drag distance from where it went down.
namespace DragStart {

inline bool reached(const QMouseEvent &event, QPoint pressedAt)
{
    return (event.buttons() & Qt::LeftButton) &&
           (event.position().toPoint() - pressedAt).manhattanLength() >= QApplication::startDragDistance();
}

} // namespace DragStart
