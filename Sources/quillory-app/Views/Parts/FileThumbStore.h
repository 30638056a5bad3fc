#pragma once

#include "Model/Attached.h"
#include "Views/Parts/FileThumb.h"

#include <QHash>
#include <QFuture>
#include <QObject>

#include <functional>

#include <optional>

// The pictures one view has loaded for its file tiles, kept only while the view lives: a file
// with a path is pictured off the main thread at the tile's pixel size, once the files are in
// place, falling back to the picture stored with the file; one without a path has only the
// stored picture. The on-disk cache of travelling pictures is never read or written here.
class FileThumbStore final : public QObject {
    Q_OBJECT

public:
    // What files are pictured after: in a demo run, the write of its files; none for files
    // that are in place already.
    using Ready = std::function<QFuture<void>()>;

    explicit FileThumbStore(QObject *parent = nullptr, Ready ready = {});

    // The file's picture at side points and that scale; the first ask starts its load.
    FileThumb::Picture picture(const Attached &file, double side, qreal scale);

signals:
    // A picture's load ended: the view paints again.
    void changed();

private:
    // Asked on every paint, so a file is found by its short fields and the length of its stored
    // picture; the stored bytes are compared only when they are not the very bytes seen last.
    struct Key {
        std::optional<QString> path;
        QString name;
        QString type;
        qsizetype stored = -1;
        int pixels = 0;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed)
    {
        return qHashMulti(seed, key.path.has_value(), key.path.value_or(QString()), key.name, key.type, key.stored, key.pixels);
    }
    struct Entry {
        std::optional<QByteArray> stored;
        FileThumb::Picture picture;
    };

    QHash<Key, Entry> pictures;
    Ready ready;
};
