/*
 * Draws the installed app's icon through AppIcon, or a picture from the application's resources
 * when the caller says it is not installed. The picture is loaded on first use and shared by every
 * later call.
 */
#include "Views/Parts/BrindleIcon.h"

#include "Model/BrindleLink.h"
#include "Views/Parts/AppIcon.h"

// The application's resources live in its static library, which must register them.
static void registerResources()
{
    // The macro declares a function at global scope, so it cannot be used inside a namespace;
    // hence this free function.
    Q_INIT_RESOURCE(appresources);
}

const std::optional<QImage> &BrindleIcon::carried()
{
    // A failed load is remembered too, so the resource is not tried again during the run.
    static const std::optional<QImage> picture = []() -> std::optional<QImage> {
        registerResources();
        QImage image(QStringLiteral(":/quillory/BrindleIcon.png"));
        if (image.isNull())
            return std::nullopt;
        return image;
    }();
    return picture;
}

void BrindleIcon::paint(QPainter &painter, const QRectF &rect, bool installed, const QPalette &palette)
{
    if (installed) {
        AppIcon::paint(painter, rect, BrindleLink::macID(), palette);
        return;
    }
    const std::optional<QImage> &picture = carried();
    if (!picture) {
        AppIcon::paintPlaceholder(painter, rect, palette);
        return;
    }
    // The smaller side, centred, keeps the picture square in an oblong rectangle.
    const qreal size = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size), *picture);
    painter.restore();
}
