#include "Views/Parts/OwnIcon.h"

// The application's resources live in its static library, which must register them.
static void registerResources()
{
    Q_INIT_RESOURCE(appresources);
}

QIcon OwnIcon::icon()
{
    static const QIcon own = [] {
        registerResources();
        return QIcon(QStringLiteral(":/quillory/Quillory.svg"));
    }();
    return own;
}
