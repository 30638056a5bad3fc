/*
 * Shows one app's icon in a fixed square, asking AppIcon again at every repaint with the widget's
 * current palette.
 */
#include "Views/Parts/AppIconView.h"

#include "Views/Parts/AppIcon.h"

#include <QPainter>

AppIconView::AppIconView(QString bundleID, int size, QWidget *parent) : QWidget(parent), bundle(std::move(bundleID))
{
    setFixedSize(size, size);
}

void AppIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AppIcon::paint(painter, QRectF(rect()), bundle, palette());
}

#include "moc_AppIconView.cpp"
