#pragma once

#include "Date.h"
#include "Views/Rows/ListPage.h"

#include <optional>

class DisplayTime;
class ItemActions;
class ItemQueries;
class ModelChanges;
class PrivacyGate;

// The page of one person: the head with the name, the buttons that start a message or a mail
// or open Contacts, the events still to come together, then what each app holds that names
// them. Drawn again once per turn of the event loop when the index, the private marks or the
// day change, and at the tick that sees an event of "Coming up together" end.
class PersonView final : public ListPage {
    Q_OBJECT

public:
    PersonView(const RowParts &rows, const ItemQueries &items, const PrivacyGate &privacy, ModelChanges &changes, QString id, QWidget *parent = nullptr);

    void refresh();

private:
    const ItemQueries &items;
    const PrivacyGate &privacy;
    const DisplayTime &time;
    ItemActions &actions;
    const QString id;
    std::optional<Date> movesAt;
};
