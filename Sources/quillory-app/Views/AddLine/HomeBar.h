#pragma once

#include "Views/AddLine/SharedLineParts.h"
#include "Views/Ask/HomeConversation.h"

#include <QPointer>
#include <QWidget>

class AddRouteView;
class LineField;
class Panel;
class ProminentButton;
class QLabel;
class QVBoxLayout;
class StopButton;

// Home's long add-or-ask line on the model's shared line: the field with its symbol, the stop
// and the Add or Ask buttons, the route row, the row of "New" chips, and the Ask conversation
// under it while there is one. Coming into view closes a drop-down left open elsewhere.
class HomeBar final : public QWidget {
    Q_OBJECT

public:
    explicit HomeBar(const SharedLineParts &parts, QWidget *parent = nullptr);

    LineField *field() const { return input; }
    HomeConversation *conversation() const { return talk; }
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    AddLine::Parts adds;
    RowParts rows;
    // Null once the model has gone.
    QPointer<AddLine> line;
    Panel *panel;
    QVBoxLayout *column;
    QLabel *symbol;
    LineField *input;
    StopButton *stop;
    ProminentButton *button;
    AddRouteView *route;
    QPointer<HomeConversation> talk;
    QString shownSymbol;
};
