#pragma once

#include "Views/Home/NoteLine.h"

class Navigation;
class QWidget;

// A card's note as the frame shows it, and the height it takes there.
namespace NoteBody {

QWidget *make(Navigation &navigation, const NoteLine &note);
qreal height(Navigation &navigation, const NoteLine &note);

} // namespace NoteBody
