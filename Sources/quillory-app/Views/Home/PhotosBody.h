#pragma once

#include "Views/Home/PhotosCard.h"
#include "Views/Parts/CardBody.h"

// The Photos card in its frame: PhotoFill's grid of photo tiles, or the card's note.
class PhotosBody final : public CardBody {
public:
    PhotosBody(AppModel &model, qreal width);

    const PhotosCard &card() const { return shown; }

    Lines lines() const override { return {}; }
    bool grows() const override { return shown.grows(); }
    qreal height(int rows, qreal width) const override;
    QWidget *build(int rows) const override;
    QStringList describe(int rows) const override;

private:
    AppModel &model;
    PhotosCard shown;
};
