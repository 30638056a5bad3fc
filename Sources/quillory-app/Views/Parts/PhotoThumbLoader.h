#pragma once

#include "Model/Item.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

// The pictures of the photo tiles of one page or card, kept only while it lives, by item id.
// In a demo run a tile's picture is the drawn demo photo of its id; otherwise it is the photo
// library's asset of the item's identifier (its `url`), asked of the image manager at 360 × 360
// pixels, filled. Only the tiles that are asked for load, so a grid that asks for the tiles it
// paints loads only the tiles in view; the pictures of the tiles asked for longest ago are let
// go, and a load still running for one of them is ignored when it ends.
class PhotoThumbLoader final : public QObject {
    Q_OBJECT

public:
    // What the kept pictures may take, in KiB: about 320 tiles of 360 × 360, more than a large
    // screen's worth.
    static constexpr int keptKiB = 160 * 1024;

    explicit PhotoThumbLoader(bool demo, QObject *parent = nullptr);

    // The picture of the item's tile; none while it loads and when it has none. The first ask
    // starts its load.
    std::optional<QImage> picture(const Item &item);

signals:
    // The picture of the item with that id arrived: the tiles showing it paint again.
    void loaded(const QString &id);

private:
    struct Entry {
        std::optional<QImage> image;
        // Which load the entry waits for; a load whose entry was let go and asked for anew
        // carries an older ticket.
        quint64 ticket = 0;
    };

    void load(const Item &item, quint64 ticket);
    void settle(const QString &id, quint64 ticket, std::optional<QImage> image);

    bool demo;
    QCache<QString, Entry> entries;
    quint64 tickets = 0;
};
