#pragma once

#include "Views/Rows/ListPage.h"

class DisplayTime;
class ItemQueries;
class ModelChanges;
class SourceStatus;

// The People page: the people the user has been in touch with lately, one row each with how
// much and when, on one panel; a click opens the person's page. Drawn again once per turn of the
// event loop when the index, the connected apps, the private marks or the day change.
class PeopleView final : public ListPage {
    Q_OBJECT

public:
    PeopleView(const RowParts &rows, const ItemQueries &items, const SourceStatus &sources, ModelChanges &changes, QWidget *parent = nullptr);

    void refresh();

private:
    const ItemQueries &items;
    const SourceStatus &sources;
    const DisplayTime &time;
};
