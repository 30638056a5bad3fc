#pragma once

#include "Model/Item.h"
#include "Views/Home/CardPiece.h"

#include <QList>

class DisplayTime;
class ItemActions;
class ItemQueries;
class SourceStatus;

// The Recent card: the newest notes, stickies, documents, memos and files across the document
// sources, each with its app's icon.
class RecentCard final : public ListedCard {
public:
    RecentCard(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions);

    const QList<Item> &items() const { return read; }
    CardBody::Lines lines() const override;
    std::optional<NoteLine> note() const;
    QList<HomeRow> rows(int count) const;
    QList<CardPiece> pieces(int rows) const override;

    // The second line: the app, and the folder or list when it says more than the app's name.
    static QString place(const Item &item);

private:
    ItemActions &actions;
    Date now;
    bool anyConnected;
    QList<Item> read;
};
