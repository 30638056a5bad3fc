#include "Views/Parts/LayOutAtOnce.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

void layOutAtOnce(QWidget &changed, QAbstractScrollArea &area)
{
    QWidget *const viewport = area.viewport();
    for (QWidget *at = changed.parentWidget(); at && at != viewport; at = at->parentWidget()) {
        // Each layout takes its widgets' new hints and tells the next one up.
        if (QLayout *layout = at->layout())
            layout->activate();
    }
    // The scroll area sizes the widget it holds when asked; that resizes the layouts below at once.
    QCoreApplication::sendPostedEvents(viewport, QEvent::LayoutRequest);
}
