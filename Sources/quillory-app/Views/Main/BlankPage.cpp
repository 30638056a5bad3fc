/*
 * Works out its title at each call through the given function, and passes a change of the projects
 * on as its own changed signal.
 */
#include "Views/Main/BlankPage.h"

#include "Model/ProjectBook.h"
#include "Model/PageRefresh.h"

BlankPage::BlankPage(ProjectBook &projects, std::function<QString(const Place &)> name, Pane pane, QWidget *parent)
    : Page(parent), name(std::move(name)), pane(std::move(pane))
{
    PageRefresh::forward(projects, &ProjectBook::projectsChanged, this, [this] { emit changed(); });
}

QString BlankPage::title() const
{
    return name({pane, QString()});
}

#include "moc_BlankPage.cpp"
