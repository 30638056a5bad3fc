#include "Views/Main/BlankPage.h"

#include "Model/AppModel.h"
#include "Model/ProjectBook.h"

BlankPage::BlankPage(AppModel &model, Pane pane, QWidget *parent) : Page(parent), model(&model), pane(std::move(pane))
{
    connect(&model.projectBook(), &ProjectBook::projectsChanged, this, &Page::changed);
}

QString BlankPage::title() const
{
    return model ? model->name({pane, QString()}) : QString();
}

#include "moc_BlankPage.cpp"
