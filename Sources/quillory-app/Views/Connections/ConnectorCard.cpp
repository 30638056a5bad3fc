/*
 * Draws one source of the page's model as a card and turns clicks into calls on the page. The
 * constructor builds the widgets once; show then keeps a copy of the model's card in shown and
 * pushes it into them. Clicks and the context menu read shown.source when they happen, so they act
 * on the card shown last. The switch goes the long way round: its click calls setConnected, and
 * its new position arrives with a later show.
 */
#include "Views/Connections/ConnectorCard.h"

#include "Symbols.h"
#include "Views/Connections/CardText.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/ElidedLabel.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/Switch.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ConnectorCard::ConnectorCard(const ConnectionsPage &page, Source source, QWidget *parent)
    : QWidget(parent), page(page), icon(new AppIconView(42)), name(CardText::label(14, QFont::DemiBold)), status(CardText::statusLine(11.5)),
      statusLink(CardText::link(11.5)), phone(new QToolButton), toggle(new Switch)
{
    // Set before the first show, so source() already answers and the handlers below have a source
    // to pass on.
    shown.source = source;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(name);
    column->addWidget(status);
    column->addWidget(statusLink);
    row->addLayout(column, 1);
    phone->setAutoRaise(true);
    phone->setFocusPolicy(Qt::TabFocus);
    phone->setFixedSize(22, 26);
    row->addWidget(phone);
    row->addWidget(toggle);
    panel = new Panel(content, 14, false, this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(panel);

    // A click emits clicked but setChecked does not, so putting the switch back here, or moving it
    // in show, does not call setConnected again.
    connect(toggle, &QAbstractButton::clicked, this, [this](bool on) {
        // The switch shows the model, never its own click: the model's change moves it.
        toggle->setChecked(shown.switchOn);
        this->page.setConnected(shown.source, on);
    });
    connect(statusLink, &QPushButton::clicked, this, [this] { this->page.openSettings(shown.source); });
    connect(phone, &QToolButton::clicked, this, [this] { this->page.togglePhone(shown.source); });
}

void ConnectorCard::show(const ConnectionsPage::ConnectorCard &card)
{
    shown = card;
    icon->setApp(card.bundleID, card.installed ? 1.0 : 0.4);
    name->setText(card.name);
    // One of the two lines is visible at a time; the hidden one keeps its older text until its
    // kind of status returns.
    status->setVisible(!card.statusIsLink);
    statusLink->setVisible(card.statusIsLink);
    if (card.statusIsLink) {
        statusLink->setText(card.status);
    } else {
        status->setText(card.status);
        CardText::setTone(status, card.tone);
    }
    phone->setVisible(bool(card.phone));
    if (card.phone) {
        phone->setIcon(Symbols::icon(card.phone->symbol,
                                     CardText::color(palette(), card.phone->onPhone ? ConnectionsPage::Tone::secondary : ConnectionsPage::Tone::tertiary)));
        phone->setIconSize(QSize(13, 13));
        phone->setToolTip(card.phone->tooltip);
        phone->setAccessibleName(card.phone->accessibleName);
    }
    toggle->setObjectName(card.name);
    toggle->setAccessibleName(card.name);
    toggle->setChecked(card.switchOn);
    toggle->setEnabled(card.switchEnabled);
    panel->setLit(card.on);
    setToolTip(card.tooltip);
}

// The entries are asked for at each opening, and a source with none gets no empty popup.
void ConnectorCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    MenuEntry::fill(menu, page.sourceMenu(shown.source));
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}
