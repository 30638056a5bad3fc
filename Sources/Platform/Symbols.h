#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The system's symbols by name ("globe", "envelope.fill", ...), drawn in one colour. Every name
// maps through one table to a symbolic icon of the Adwaita theme, read from that theme's own
// files whatever theme the desktop uses, so the pictures are the same on every machine; names
// the theme has no counterpart for are small pictures of our own. A name outside the table
// draws nothing.
namespace Symbols {

bool has(const QString &name);
// Every name the table holds.
QStringList names();

// The symbol fitted into a square of pixelSize logical pixels, centred, every painted pixel in
// `ink` (the picture's own shading kept as opacity). Null for a name outside the table or a
// picture that cannot be read. `image` needs no GUI application; `pixmap` caches its results.
QImage image(const QString &name, int pixelSize, const QColor &ink, qreal devicePixelRatio = 1);
QPixmap pixmap(const QString &name, int pixelSize, const QColor &ink, qreal devicePixelRatio = 1);
// An icon drawn in `ink` at whatever size it is asked for; null for a name outside the table.
QIcon icon(const QString &name, const QColor &ink);
// Reads and parses every picture of the table on the calling thread, so that the first pages
// find them parsed; drawing meanwhile waits for at most the picture being parsed. Called once
// the application object is made (parsing may ask it for its font); later calls do nothing.
void prepare();

} // namespace Symbols
