#include "Views/Main/BlankPage.h"

#include "Model/AppModel.h"
#include "Model/ProjectBook.h"
#include "Model/PageRefresh.h"

BlankPage::BlankPage(AppModel &model, Pane pane, QWidget *parent) : Page(parent), model(&model), pane(std::move(pane))
{
    PageRefresh::forward(model.projectBook(), &ProjectBook::projectsChanged, this, [this] { emit changed(); });
}

QString BlankPage::title() const
{
    return model ? model->name({pane, QString()}) : QString();
}

#include "moc_BlankPage.cpp"
