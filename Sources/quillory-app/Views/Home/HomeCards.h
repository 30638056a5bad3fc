#pragma once

#include "Model/Alert.h"
#include "Model/HomeCardID.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Rows/RowParts.h"

#include <functional>

class AlertList;
class ItemQueries;
class PhotoThumbLoader;
class QWidget;

namespace HomeCards {

// What the cards read and act through, and the pieces other views make for them.
struct Parts {
    RowParts rows;
    const ItemQueries &items;
    AlertList &alerts;
    bool demo;
    // The apps drawn for a card, and for the Alerts card's alerts as its rows read them.
    std::function<QStringList(HomeCardID card)> icons;
    std::function<QStringList(const QList<Alert> &alerts)> alertIcons;
    // The Clocks and Alarms cards in their frames, given the header and the row budget.
    std::function<HomeCard *(HomeCardID card, HomeCard::Head head, int budget, QWidget *parent)> clocks;
    // One photo's tile on the Photos card.
    std::function<QWidget *(PhotoThumbLoader &pictures, const Item &item, double corner, QWidget *parent)> tile;
};

// The card view of a Home card, new, for a cell of that column width.
HomeCard *make(HomeCardID card, const Parts &parts, qreal width, QWidget *parent = nullptr);
// Shows the card as read now in the card view made before for the same width, keeping what
// reads as it did; false for a card that must be made anew.
bool renew(HomeCard &shown, HomeCardID card, const Parts &parts, qreal width);
// The sources whose items the card shows: a change of the index elsewhere leaves it as it is.
// None for the cards that show nothing of the index.
QList<Source> reads(HomeCardID card);

} // namespace HomeCards
