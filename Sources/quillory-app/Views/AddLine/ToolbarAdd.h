#pragma once

#include "Model/AddLine.h"

#include <QPointer>
#include <QWidget>

class Keys;
class LineField;
class ModelChanges;
class QLabel;
class QToolButton;
class StopButton;

// The compact add-or-ask line in the window's toolbar, on every page but Home: the model's
// shared line, whose drop-down folds out under it. A click on it, the focus coming to its field
// or text typed into it opens the drop-down; Escape closes it.
class ToolbarAdd final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        // The model's shared line.
        AddLine &line;
        AddLine::Parts adds;
        ModelChanges &changes;
        // The add key named in the tooltip.
        const Keys &keys;
    };

    explicit ToolbarAdd(const Parts &parts, QWidget *parent = nullptr);

    LineField *field() const { return input; }
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    AddLine::Parts adds;
    const Keys &keys;
    // Null once the model has gone.
    QPointer<AddLine> line;
    QLabel *symbol;
    LineField *input;
    StopButton *stop;
    QToolButton *show;
    QString shownSymbol;
};
