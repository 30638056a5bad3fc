#include "Thumbnailer.h"

#include <QImageReader>

std::optional<QImage> Thumbnailer::draw(QIODevice &device, QSize size)
{
    if (size.isEmpty())
        return std::nullopt;
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > size.width() || full.height() > size.height()))
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
