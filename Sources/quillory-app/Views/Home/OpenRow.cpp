#include "Views/Home/OpenRow.h"

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"

HomeRow openRow(const QPointer<AppModel> &model, const Item &item, Date now)
{
    HomeRow row;
    row.id = item.id;
    row.item = item;
    row.trail = HomeRow::time(item, now);
    row.action = [model, item] {
        if (model)
            model->actions().open(item);
    };
    return row;
}
