#pragma once

#include "PhotoLibrary.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

// Pictures of the photo library's assets at the size a view needs. A request asks for the
// asset's picture filling a target size in pixels, its aspect kept (it may stand over in one
// direction), resized fast; its answer may come more than once: pictures marked degraded come
// first while a better one is on its way, and the last answer is the final one, with or without
// a picture. Answers come on the context's thread and not at all once the context is gone.
class PhotoImageManager {
public:
    using Result = std::function<void(std::optional<QImage> image, bool degraded)>;

    virtual ~PhotoImageManager() = default;

    static PhotoImageManager &defaultManager();
    // Null puts the machine's own back. Tests use ScopedPhotoImageManager.
    static void install(PhotoImageManager *manager);

    virtual void requestImage(const PhotoLibrary::Asset &asset, QSize target, QObject *context, Result result);
};

class ScopedPhotoImageManager {
public:
    explicit ScopedPhotoImageManager(PhotoImageManager &manager);
    ~ScopedPhotoImageManager();
    ScopedPhotoImageManager(const ScopedPhotoImageManager &) = delete;
    ScopedPhotoImageManager &operator=(const ScopedPhotoImageManager &) = delete;

private:
    PhotoImageManager *previous;
};
