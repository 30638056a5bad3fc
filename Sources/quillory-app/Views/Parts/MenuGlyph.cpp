#include "Views/Parts/MenuGlyph.h"

// The application's resources live in its static library, which must register them.
static void registerResources()
{
    Q_INIT_RESOURCE(appresources);
}

QIcon MenuGlyph::image()
{
    static const QIcon glyph = [] {
        registerResources();
        QIcon icon(QStringLiteral(":/quillory/MenuGlyph.svg"));
        icon.setIsMask(true);
        return icon;
    }();
    return glyph;
}
