#pragma once

#include "Model/Pane.h"
#include "Views/Parts/Page.h"

#include <QPointer>

class AppModel;

// The page of a pane whose page is not built yet: empty, titled with the pane's name, which a
// project's rename changes.
class BlankPage final : public Page {
    Q_OBJECT

public:
    BlankPage(AppModel &model, Pane pane, QWidget *parent = nullptr);

    QString title() const override;

private:
    QPointer<AppModel> model;
    Pane pane;
};
