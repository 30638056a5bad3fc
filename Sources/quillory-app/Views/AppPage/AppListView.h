#pragma once

#include "Model/Source.h"
#include "Views/Parts/ListPage.h"

#include <QPointer>

class AppModel;
class QAction;

// The page of one source app: the head, then the body of its kind in groups; its toolbar items
// open the app and offer the app's clean-up plan. Drawn again on the model's changes.
class AppListView final : public ListPage {
    Q_OBJECT

public:
    AppListView(AppModel &model, Source source, QWidget *parent = nullptr);

    Source source() const { return shown; }
    // The Open item, visible while the app is installed, and the clean-up item, visible for the
    // apps that have one.
    QList<QAction *> toolbarActions() const override;

    void refresh();

private:
    QWidget *head() const;
    QList<LazyColumn::Part> body() const;

    QPointer<AppModel> model;
    Source shown;
    QAction *openAction;
    QAction *cleanupAction;
};
