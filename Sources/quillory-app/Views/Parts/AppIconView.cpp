#include "Views/Parts/AppIconView.h"

#include "Views/Parts/AppIcon.h"

#include <QPainter>

AppIconView::AppIconView(int size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size, size);
}

void AppIconView::setApp(const QString &bundleID, qreal opacity)
{
    if (bundle == bundleID && shownOpacity == opacity)
        return;
    bundle = bundleID;
    shownOpacity = opacity;
    update();
}

void AppIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shownOpacity);
    AppIcon::paint(painter, QRectF(rect()), bundle, palette());
}
