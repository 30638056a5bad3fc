/*
 * Hands the caller's parts and their actions to the base list.
 */
#include "Views/Rows/PersonList.h"

#include "Model/ItemActions.h"

PersonList::PersonList(const RowParts &parts, QWidget *parent) : RowListView(parts, parts.actions(), false, parent) {}
