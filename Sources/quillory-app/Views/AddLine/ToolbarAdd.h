#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class LineField;
class QLabel;
class QToolButton;
class StopButton;

// The compact add-or-ask line in the window's toolbar, on every page but Home: the model's
// shared line, whose drop-down folds out under it. A click on it, the focus coming to its field
// or text typed into it opens the drop-down; Escape closes it.
class ToolbarAdd final : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarAdd(AppModel &model, QWidget *parent = nullptr);

    LineField *field() const { return input; }
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    QPointer<AppModel> model;
    QLabel *symbol;
    LineField *input;
    StopButton *stop;
    QToolButton *show;
    QString shownSymbol;
};
