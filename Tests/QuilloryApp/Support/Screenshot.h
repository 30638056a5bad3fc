#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QColor;
class QImage;
class QWidget;

// Pictures for a person to look at, all in the screenshots folder beside the test program: a
// widget drawn in the application's light and dark appearance at twice the pixel density, any
// other picture a test makes, and the whole screen of an X server of a test's own.
namespace Screenshot {

// Draws the widget as <name>-light.png and <name>-dark.png and answers the paths written; a
// picture that cannot be saved fails the test. The appearance the test had is put back after.
QStringList shoot(QWidget &widget, const QString &name);
// Where the picture of that name goes: <name>.png in the screenshots folder.
QString path(const QString &name);
// Saves the picture as <name>.png there and answers whether it could; one that cannot be saved
// fails the test.
bool save(const QImage &picture, const QString &name);
// Whether ImageMagick's import is there to take screens with; when it is not, a failure that says
// how to get it.
::testing::AssertionResult canShootScreens();
// The whole screen of the X server on `display` as ImageMagick's import takes it, written to
// `file`; a null picture when import is missing, fails or runs over its time.
QImage screen(const QString &display, const QString &file);
// The screen as <name>.png in the screenshots folder; a screen that cannot be taken or shows
// nothing drawn (fewer than 16 colours) fails the test.
QImage shootScreen(const QString &display, const QString &name);
// How many opaque pixels of the picture are within a few levels of the colour in every channel.
int pixelsNear(const QImage &image, const QColor &color);
// How many colours the picture holds within `area` (the whole picture when empty), looking at
// every `step`th pixel across and down, counted up to `enough`.
int colours(const QImage &picture, int enough, int step = 7, const QRect &area = QRect());

}
