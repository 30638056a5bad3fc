/*
 * Finds the item views in a widget tree and hangs a fatal model tester on each distinct model, as
 * the model's child, which is also how a later call recognises it.
 */
#include "ItemModels.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>

int ItemModels::watch(QWidget &widget)
{
    QList<QAbstractItemView *> views = widget.findChildren<QAbstractItemView *>();
    // findChildren() leaves out the widget itself.
    if (auto *view = qobject_cast<QAbstractItemView *>(&widget))
        views.prepend(view);
    QList<QAbstractItemModel *> watched;
    for (const QAbstractItemView *view : std::as_const(views)) {
        QAbstractItemModel *model = view->model();
        // Views sharing a model count once.
        if (!model || watched.contains(model))
            continue;
        watched.append(model);
        // The tester lives as long as the model it checks.
        if (!model->findChild<QAbstractItemModelTester *>(QString(), Qt::FindDirectChildrenOnly))
            new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    }
    return int(watched.size());
}
