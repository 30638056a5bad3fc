/*
 * Wires a field, buttons and a route row to an AddLine that the box creates and owns. The field
 * writes to that line and its signals bring redraw back, which takes the symbol, the placeholder
 * and the buttons' state from a fresh AddLineLook. Ask is shared with the rest of the model, so
 * its changes arrive separately through ModelChanges. The compact flag changes sizes and spacing,
 * not behaviour.
 */
#include "Views/AddLine/QuickAdd.h"

#include "Model/AddLine.h"
#include "Model/Ask/AskBox.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/AddLine/AddLineLook.h"
#include "Views/AddLine/AddRouteView.h"
#include "Views/AddLine/LineField.h"
#include "Views/AddLine/StopButton.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/Placeholder.h"
#include "Views/Parts/ProminentButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QuickAdd::QuickAdd(const Parts &parts, bool compact, std::optional<Project> project, QWidget *parent)
    : QWidget(parent), adds(parts.adds), ask(&parts.adds.ask), compact(compact), inProject(std::move(project)), own(new AddLine(this))
{
    setObjectName(QStringLiteral("quickAdd"));
    const AddLineLook look = AddLineLook::of(adds.ask, adds.adder, *own, inProject);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int vertical = compact ? 10 : 14;
    column->setContentsMargins(14, vertical, 14, vertical);
    column->setSpacing(compact ? 8 : 12);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const int side = compact ? 16 : 19;
    symbol = new QLabel(content);
    symbol->setObjectName(QStringLiteral("lineSymbol"));
    symbol->setFixedSize(side, side);
    row->addWidget(symbol);
    input = new LineField(adds, *own, inProject, compact ? 13.5 : 15.5, content);
    input->setObjectName(QStringLiteral("quickField"));
    row->addWidget(input, 1);
    stop = new StopButton(adds.ask, 18, content);
    row->addWidget(stop);
    button = new ProminentButton(QString(), content);
    button->setObjectName(QStringLiteral("lineButton"));
    // The button and Return end in the same LineField::save, so both add or ask alike.
    connect(button, &QPushButton::clicked, input, &LineField::save);
    row->addWidget(button);
    column->addLayout(row);
    route = new AddRouteView(adds, parts.changes, *own, look.ai, inProject, content);
    column->addWidget(route);

    panel = new Panel(content, 14, false, this);
    connect(input, &LineField::focusChanged, panel, &Panel::setLit);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // The line is the quick add's own, not the shared one.
    for (auto signal : {&AddLine::textChanged, &AddLine::presetChanged, &AddLine::asksChanged, &AddLine::savingChanged})
        PageRefresh::forward(*own, signal, this, [this] { redraw(); });
    PageRefresh::forward(parts.changes, PageRefresh::Change::ask, this, [this] { redraw(); });
    redraw();
}

void QuickAdd::redraw()
{
    // ask stands for the model here: adds holds references into it, so nothing in adds may be used
    // once this is null.
    if (!ask)
        return;
    const AddLineLook look = AddLineLook::of(*ask, adds.adder, *own, inProject);
    // The pixmap is made again just when the symbol's name changes, not on every key typed.
    if (look.symbol != shownSymbol) {
        shownSymbol = look.symbol;
        const int side = compact ? 16 : 19;
        symbol->setPixmap(Symbols::pixmap(look.symbol, side, Color::accent(palette()), devicePixelRatioF()));
    }
    // Set on each redraw because it depends on the line's state and on whether Ask is offered.
    setPlaceholder(*input, own->placeholder(look.ai, inProject));
    stop->setVisible(look.stop());
    button->setVisible(look.offered);
    button->setText(look.button);
    button->setEnabled(look.enabled);
}

#include "moc_QuickAdd.cpp"
