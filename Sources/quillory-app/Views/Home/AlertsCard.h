#pragma once

#include "Model/Alert.h"
#include "Views/Home/CardPiece.h"

class AlertList;
class DisplayTime;
class ItemActions;

// The model's alerts, each with its own clear, and "Clear all" while there is one.
class AlertsCard final : public ListedCard {
public:
    AlertsCard(AlertList &list, ItemActions &actions, const DisplayTime &time);

    CardBody::Lines lines() const override { return {5, upper}; }
    std::optional<QString> footer(int rows) const override;
    QList<CardPiece> pieces(int rows) const override;

    const QList<Alert> &alerts() const { return current; }
    // Clears every current alert, also those no row shows.
    void clearAll() const;

    static inline const QString clearAllLabel = QStringLiteral("Clear all");

private:
    HomeRow row(const Alert &alert) const;

    AlertList &list;
    ItemActions &actions;
    Date now;
    QList<Alert> current;
    QList<HomeRow> rows;
    int upper = 5;
};
