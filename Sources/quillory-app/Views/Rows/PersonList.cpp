#include "Views/Rows/PersonList.h"

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"

PersonList::PersonList(AppModel &model, QWidget *parent) : RowListView(model, model.actions(), false, parent) {}
