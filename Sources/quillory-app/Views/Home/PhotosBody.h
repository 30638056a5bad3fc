#pragma once

#include "Views/Home/PhotosCard.h"
#include "Views/Parts/CardBody.h"

#include <functional>

class ItemQueries;
class Navigation;
class PhotoThumbLoader;
class SourceStatus;

// The Photos card in its frame: PhotoFill's grid of photo tiles, or the card's note.
class PhotosBody final : public CardBody {
public:
    // What the card reads, and the maker of one photo's tile.
    struct Parts {
        const ItemQueries &items;
        const SourceStatus &sources;
        Navigation &navigation;
        bool demo;
        std::function<QWidget *(PhotoThumbLoader &pictures, const Item &item, double corner, QWidget *parent)> tile;
    };

    PhotosBody(const Parts &parts, qreal width);

    const PhotosCard &card() const { return shown; }

    Lines lines() const override { return {}; }
    bool grows() const override { return shown.grows(); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    QStringList describe(int rows) const override;

private:
    Parts parts;
    PhotosCard shown;
};
