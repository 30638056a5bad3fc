/*
 * Turns a tag's colour number into a drawable colour; only the fallback for numbers outside 1 to 7
 * reads the palette, so it alone follows the passed text colour.
 */
#include "Views/Detail/TagDot.h"

#include "Views/Parts/Color.h"

QColor TagDot::color(int number, const QPalette &palette)
{
    switch (number) {
    case 1:
        return QColor(0x8E, 0x8E, 0x93);
    case 2:
        return Color::green();
    case 3:
        return QColor(0xAF, 0x52, 0xDE);
    case 4:
        return QColor(0x00, 0x7A, 0xFF);
    case 5:
        return Color::yellow();
    case 6:
        return Color::red();
    case 7:
        return Color::orange();
    default:
        return Color::withOpacity(Color::primary(palette), 0.35);
    }
}
