#pragma once

#include "Index/Project.h"
#include "Model/AddLine.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AddRouteView;
class AskBox;
class LineField;
class ModelChanges;
class Panel;
class ProminentButton;
class QLabel;
class StopButton;

// The compact add-or-ask box of the menu-bar panel and the project pages: a field with its
// symbol, the stop button while Ask answers, the Add or Ask button and the route row, on a
// panel lit while the field has the focus. The box keeps a line of its own, so what is typed
// here shows nowhere else; a box of a project adds into it and never asks.
class QuickAdd final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        AddLine::Parts adds;
        ModelChanges &changes;
    };

    QuickAdd(const Parts &parts, bool compact, std::optional<Project> project, QWidget *parent = nullptr);

    AddLine &line() const { return *own; }
    LineField *field() const { return input; }
    const std::optional<Project> &project() const { return inProject; }

private:
    void redraw();

    AddLine::Parts adds;
    // Null once the model has gone, after which the box shows what it last showed.
    QPointer<AskBox> ask;
    bool compact;
    std::optional<Project> inProject;
    AddLine *own;
    Panel *panel;
    QLabel *symbol;
    LineField *input;
    StopButton *stop;
    ProminentButton *button;
    AddRouteView *route;
    QString shownSymbol;
};
