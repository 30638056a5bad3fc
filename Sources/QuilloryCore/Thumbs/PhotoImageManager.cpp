#include "Thumbs/PhotoImageManager.h"

#include "Thumbs/Thumbs.h"

#include <atomic>

namespace {

std::atomic<PhotoImageManager *> installed{nullptr};

} // namespace

PhotoImageManager &PhotoImageManager::defaultManager()
{
    if (PhotoImageManager *manager = installed.load())
        return *manager;
    static PhotoImageManager machine;
    return machine;
}

void PhotoImageManager::install(PhotoImageManager *manager)
{
    installed.store(manager);
}

void PhotoImageManager::requestImage(const PhotoLibrary::Asset &asset, QSize target, QObject *context, Result result)
{
    if (asset.files.isEmpty() || target.isEmpty()) {
        result(std::nullopt, false);
        return;
    }
    // The file's picture comes fitted into a square; twice the target's side leaves the shorter
    // side of any picture up to twice as long as it is wide at least the target's, so the
    // picture can then be cut down to fill the target without growing.
    const int side = 2 * std::max(target.width(), target.height());
    Thumbs::pictureLater(asset.files.first(), side, 1, context, [target, result = std::move(result)](std::optional<QImage> image) {
        const QSize filled = image ? image->size().scaled(target, Qt::KeepAspectRatioByExpanding) : QSize();
        if (image && filled.width() < image->width())
            image = image->scaled(filled, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        result(std::move(image), false);
    });
}

ScopedPhotoImageManager::ScopedPhotoImageManager(PhotoImageManager &manager) : previous(installed.load())
{
    PhotoImageManager::install(&manager);
}

ScopedPhotoImageManager::~ScopedPhotoImageManager()
{
    PhotoImageManager::install(previous);
}
