/*
 * Builds the rows' fonts on first call and returns references to those same objects from then on.
 */
#include "Views/Rows/RowMetrics.h"

#include "Views/Parts/PixelFont.h"

const QFont &RowMetrics::titleFont(bool strong)
{
    // Local rather than global, since a QFont needs the application object first.
    static const QFont plain = pixelFont(13.5);
    static const QFont bold = pixelFont(13.5, QFont::DemiBold);
    return strong ? bold : plain;
}

const QFont &RowMetrics::smallFont()
{
    static const QFont font = pixelFont(11.5);
    return font;
}

const QFont &RowMetrics::headingFont()
{
    static const QFont font = pixelFont(15, QFont::DemiBold);
    return font;
}

const QFont &RowMetrics::countFont()
{
    static const QFont font = pixelFont(13);
    return font;
}
