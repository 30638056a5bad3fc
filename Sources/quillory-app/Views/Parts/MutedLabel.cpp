/*
 * Makes a label without a parent, which the caller has to place or delete; markup in the text
 * shows literally.
 */
#include "Views/Parts/MutedLabel.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QLabel>

QLabel *mutedLabel(const QString &text, qreal size)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(size));
    Color::ink(*label, Color::secondary);
    return label;
}
