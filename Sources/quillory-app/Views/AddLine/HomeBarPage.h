#pragma once

#include "Views/Main/Page.h"

#include <QPointer>

class AppModel;
class HomeBar;

// Home as it stands before its cards are built: Home's add line at the top of the page, inset
// as Home's content is.
class HomeBarPage final : public Page {
    Q_OBJECT

public:
    explicit HomeBarPage(AppModel &model, QWidget *parent = nullptr);

    QString title() const override;
    HomeBar *bar() const { return line; }

private:
    QPointer<AppModel> model;
    HomeBar *line;
};
