/*
 * Sets a HomeBar above a stretch, which keeps it at the top, and reads its title from the model,
 * or gives none once that has gone.
 */
#include "Views/AddLine/HomeBarPage.h"

#include "Model/AppModel.h"
#include "Views/AddLine/HomeBar.h"

#include <QVBoxLayout>

HomeBarPage::HomeBarPage(AppModel &model, QWidget *parent) : Page(parent), model(&model), line(new HomeBar(model, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 0);
    layout->addWidget(line);
    layout->addStretch(1);
}

QString HomeBarPage::title() const
{
    return model ? model->name({Pane{}, QString()}) : QString();
}

#include "moc_HomeBarPage.cpp"
