#pragma once

#include "Model/Attached.h"

#include <QList>
#include <QPalette>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class FileThumbStore;
class QPainter;

// The small row of a card's files: the first four tiles, then how many more there are. It is
// painted inside a card and has no action, tip or menu of its own.
namespace FileDots {

constexpr int shown = 4;
constexpr double spacing = 5;

// "+" and the number of files past the fourth; none for four files or fewer.
std::optional<QString> more(const QList<Attached> &files);
// The room the row takes at that side.
QSizeF size(const QList<Attached> &files, double side);
// Paints the row with its top-left corner at `at`, the tiles' pictures from the view's store.
void paint(QPainter &painter, QPointF at, const QList<Attached> &files, double side, FileThumbStore &pictures,
           const QPalette &palette);

} // namespace FileDots
