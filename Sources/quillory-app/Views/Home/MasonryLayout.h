#pragma once

#include "Views/Home/Masonry.h"
#include "Views/Parts/MeasuredLayout.h"

// The Home grid: cards packed by Masonry. Invalidating it drops Masonry's frames, so a card
// whose rows changed is measured again; the columns the cards were placed in stay while the
// same cards stand in the same order.
class MasonryLayout final : public MeasuredLayout {
public:
    MasonryLayout(int columns, qreal gap, QWidget *parent = nullptr) : MeasuredLayout(parent), masonry(columns, gap) {}

    int columns() const { return masonry.columns(); }
    void setColumns(int columns);
    // How long a card glides to its new place.
    void setGlide(double seconds) { glide = seconds; }
    void invalidate() override;

protected:
    QSizeF fits(std::optional<qreal> width) const override;
    QList<QRectF> frames(const QList<Measure> &pieces, const QRectF &bounds) const override;
    // A card that keeps its size and changes its place, as when the cards are rearranged,
    // glides there; any other change is at once, so a window being resized never lags.
    void put(QLayoutItem &item, const QRect &place) override;

private:
    // Forgets the columns placed when the cards are others than those placed last.
    void follow() const;

    // Sizing fills the cache, as the layout's own arithmetic does.
    mutable Masonry masonry;
    mutable QList<const QWidget *> arranged;
    double glide = 0.3;
};
