#pragma once

#include <QString>
#include <QStringList>

class QColor;
class QImage;
class QWidget;

// Pictures of a widget for a person to look at: drawn in the application's light and dark
// appearance at twice the pixel density, as <name>-light.png and <name>-dark.png in the
// screenshots folder beside the test program. The appearance the test had is put back after.
namespace Screenshot {

// The paths written; a picture that cannot be saved fails the test.
QStringList shoot(QWidget &widget, const QString &name);
// How many opaque pixels of the picture are within a few levels of the colour in every channel.
int pixelsNear(const QImage &image, const QColor &color);

}
