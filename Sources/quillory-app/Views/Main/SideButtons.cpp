#include "Views/Main/SideButtons.h"

#include "Model/Navigation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

SideButtons::SideButtons(Navigation &navigation, QWidget *window) : QObject(window), navigation(navigation), window(window)
{
    qApp->installEventFilter(this);
}

SideButtons::~SideButtons()
{
    qApp->removeEventFilter(this);
}

bool SideButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !window || !watched->isWidgetType())
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() != Qt::BackButton && press->button() != Qt::ForwardButton)
        return false;
    if (static_cast<QWidget *>(watched)->window() != window)
        return false;
    if (press->button() == Qt::BackButton)
        navigation.goBack();
    else
        navigation.goForward();
    return true;
}

#include "moc_SideButtons.cpp"
