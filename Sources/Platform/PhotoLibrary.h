#pragma once

#include "Date.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class StoreFile;

// The user's photo library: assets (photos, videos) with their metadata and files, and the
// user's consent. Without access a fetch gives no assets; with limited access only the assets
// the user picked. Failures throw StoreError (StoreFile.h).
class PhotoLibrary : public QObject {
    Q_OBJECT
public:
    enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };
    enum class MediaType { unknown = 0, image = 1, video = 2, audio = 3 };

    struct Asset {
        QString localIdentifier; // given by the library when the asset is added
        MediaType mediaType = MediaType::image;
        double duration = 0; // seconds; 0 for still images
        bool favorite = false;
        std::optional<Date> creationDate;
        QStringList files;  // the asset's files on disk, the original first
        bool picked = true; // in the user's selection when access is limited
        bool operator==(const Asset &) const = default;
    };

    // Which assets a fetch asks for.
    enum class Filter { all = 0, favorites = 1 };

    using QObject::QObject;
    ~PhotoLibrary() override = default;

    static PhotoLibrary &current();
    // Null puts the machine's own back. Tests use ScopedPhotoLibrary.
    static void install(PhotoLibrary *library);

    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Asks for read and write access; answers the status that results.
    virtual AuthorizationStatus requestAuthorization() = 0;

    // The newest assets matching the filter, by creation date (none last), at most limit.
    virtual QList<Asset> fetchAssets(Filter filter, int limit) const = 0;
    // The assets with these local identifiers, in the order asked, each once; an identifier of
    // no asset, or of one the access does not reach, gives none.
    virtual QList<Asset> fetchAssets(const QStringList &localIdentifiers) const = 0;
    virtual void addAsset(Asset &asset) = 0;
    virtual void removeAsset(const QString &localIdentifier) = 0;

signals:
    void changed();
};

// The library of this machine: a SQLite file of its own (photos.sqlite under the platform data
// folder) listing asset files that stay where they are.
class LinuxPhotoLibrary final : public PhotoLibrary {
    Q_OBJECT
public:
    explicit LinuxPhotoLibrary(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~LinuxPhotoLibrary() override;

    static QString defaultPath();

    void setAuthorizationStatus(AuthorizationStatus status);
    // Makes every later fetch and write fail with this sentence (none: they work again); tests.
    void setFailure(const std::optional<QString> &message);

    AuthorizationStatus authorizationStatus() const override;
    AuthorizationStatus requestAuthorization() override;
    QList<Asset> fetchAssets(Filter filter, int limit) const override;
    QList<Asset> fetchAssets(const QStringList &localIdentifiers) const override;
    void addAsset(Asset &asset) override;
    void removeAsset(const QString &localIdentifier) override;

private:
    void check() const;
    std::unique_ptr<StoreFile> file;
    std::optional<QString> failure;
};

class ScopedPhotoLibrary {
public:
    explicit ScopedPhotoLibrary(PhotoLibrary &library);
    ~ScopedPhotoLibrary();
    ScopedPhotoLibrary(const ScopedPhotoLibrary &) = delete;
    ScopedPhotoLibrary &operator=(const ScopedPhotoLibrary &) = delete;

private:
    PhotoLibrary *previous;
};
