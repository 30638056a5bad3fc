#include "Views/Main/SideButtons.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

SideButtons::SideButtons(AppModel &model, QWidget *window) : QObject(window), model(model), window(window)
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
        model.navigation().goBack();
    else
        model.navigation().goForward();
    return true;
}

#include "moc_SideButtons.cpp"
