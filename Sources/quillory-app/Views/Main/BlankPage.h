#pragma once

#include "Model/Pane.h"
#include "Model/Place.h"
#include "Views/Parts/Page.h"

#include <functional>

class ProjectBook;

// The page of a pane whose page is not built yet: empty, titled with the pane's name, which a
// project's rename changes.
class BlankPage final : public Page {
    Q_OBJECT

public:
    // `name` titles a place.
    BlankPage(ProjectBook &projects, std::function<QString(const Place &)> name, Pane pane, QWidget *parent = nullptr);

    QString title() const override;

private:
    std::function<QString(const Place &)> name;
    Pane pane;
};
