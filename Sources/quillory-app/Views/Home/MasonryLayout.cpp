/*
 * Lets Masonry size and place the layout's cards. Both paths first compare the present cards with
 * those seen last, so columns remembered for other cards are dropped before any arranging. Each
 * resulting place is then applied at once or as a glide.
 */
#include "Views/Home/MasonryLayout.h"

#include "Views/Parts/Motion.h"

#include <QWidget>

void MasonryLayout::setColumns(int columns)
{
    if (columns == masonry.columns())
        return;
    // The new Masonry has no placed columns either, as those were made for another column count.
    masonry = Masonry(columns, masonry.gap());
    invalidate();
}

void MasonryLayout::invalidate()
{
    masonry.invalidate();
    MeasuredLayout::invalidate();
}

void MasonryLayout::follow() const
{
    QList<const QWidget *> cards;
    for (int k = 0; k < count(); ++k) {
        // Empty items, such as hidden cards, are skipped, so hiding one counts as a change of
        // cards.
        if (QLayoutItem *item = itemAt(k); !item->isEmpty())
            cards.append(item->widget());
    }
    if (cards != arranged)
        masonry.forget();
    arranged = cards;
}

QSizeF MasonryLayout::fits(std::optional<qreal> width) const
{
    follow();
    return masonry.sizeThatFits(measures(), width);
}

QList<QRectF> MasonryLayout::frames(const QList<Measure> &pieces, const QRectF &bounds) const
{
    follow();
    return masonry.place(pieces, bounds);
}

void MasonryLayout::put(QLayoutItem &item, const QRect &place)
{
    QWidget *card = item.widget();
    if (!card || card->size() != place.size() || card->pos() == place.topLeft()) {
        // A glide still running would carry the card on to where it was going before.
        if (card)
            Motion::place(*card, place, 0);
        return item.setGeometry(place);
    }
    Motion::place(*card, place, glide);
}
