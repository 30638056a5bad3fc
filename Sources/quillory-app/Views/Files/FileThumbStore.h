#pragma once

#include "Model/Attached.h"
#include "Views/Files/FileThumb.h"

#include <QHash>
#include <QObject>

// The pictures one view has loaded for its file tiles, kept only while the view lives: a file
// with a path is pictured off the main thread at the tile's pixel size, falling back to the
// picture stored with the file; one without a path has only the stored picture. The on-disk
// cache of travelling pictures is never read or written here.
class FileThumbStore final : public QObject {
    Q_OBJECT

public:
    explicit FileThumbStore(QObject *parent = nullptr);

    // The file's picture at side points and that scale; the first ask starts its load.
    FileThumb::Picture picture(const Attached &file, double side, qreal scale);

signals:
    // A picture's load ended: the view paints again.
    void changed();

private:
    struct Key {
        Attached file;
        int pixels = 0;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.file, key.pixels); }

    QHash<Key, FileThumb::Picture> pictures;
};
