/*
 * Filters the application's events, so a press is seen before its target gets it, and closes the
 * open line without consuming the press. Once the line or the window has gone, events just pass.
 */
#include "Views/AddLine/DropCloser.h"

#include "Model/AddLine.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>

DropCloser::DropCloser(AddLine &line, QMainWindow &window) : QObject(&window), line(&line), window(&window)
{
    qApp->installEventFilter(this);
}

DropCloser::~DropCloser()
{
    qApp->removeEventFilter(this);
}

bool DropCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !line || !window || !line->open())
        return false;
    auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    // Presses in popups, dialogs and other windows are theirs.
    if (!target || target->window() != window)
        return false;
    const QWidget *content = window->centralWidget();
    if (!content)
        return false;
    const QPoint at = window->mapFromGlobal(press->globalPosition().toPoint());
    // The top of the central widget in window coordinates, which dropRect must share. If it is 52,
    // a press at y 40 changes nothing.
    const int chrome = content->mapTo(window.data(), QPoint(0, 0)).y();
    if (at.y() >= chrome && !line->dropRect.contains(at))
        line->setOpen(false);
    return false;
}

#include "moc_DropCloser.cpp"
