/*
 * Builds a card from a symbol, two texts and a button, and refills it through show. The
 * constructor sets what stays: the layout, the tone of the text and the button's object name,
 * which the caller picks. The click handler reads source when pressed, so the button opens the
 * settings of the card shown last; before the first show that is the header's default.
 */
#include "Views/Connections/StepCard.h"

#include "Symbols.h"
#include "Views/Connections/CardText.h"
#include "Views/Parts/Panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StepCard::StepCard(const ConnectionsPage &page, const QString &buttonName, QWidget *parent)
    : QWidget(parent), page(page), icon(new QLabel), title(CardText::label(15, QFont::DemiBold)), text(CardText::label(12.5)),
      button(new QPushButton)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    icon->setFixedWidth(42);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(title);
    text->setWordWrap(true);
    CardText::setTone(text, ConnectionsPage::Tone::secondary);
    column->addWidget(text);
    row->addLayout(column, 1);
    button->setObjectName(buttonName);
    button->setDefault(true);
    row->addWidget(button);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new Panel(content, 14, true));
    connect(button, &QPushButton::clicked, this, [this] { this->page.openSettings(source); });
}

void StepCard::show(const ConnectionsPage::StepCard &card)
{
    source = card.source;
    // The pixmap is drawn again only for another symbol name, so showing the same one leaves the
    // icon alone.
    if (symbol != card.symbol) {
        symbol = card.symbol;
        icon->setPixmap(Symbols::pixmap(symbol, 20, CardText::color(palette(), ConnectionsPage::Tone::tint), devicePixelRatioF()));
    }
    title->setText(card.title);
    text->setText(card.text);
    button->setText(card.button);
}
