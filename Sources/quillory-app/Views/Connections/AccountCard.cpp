/*
 * Lays out the card of one account provider once and then refills it through show(). The
 * constructor leaves the name, status and icons empty, so show() has to run before the card says
 * anything. The button and the context menu don't use what was shown; they go to the card's own
 * copy of the page, the menu asking it by provider each time it opens.
 */
#include "Views/Connections/AccountCard.h"

#include "Views/Connections/CardText.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/ElidedLabel.h"
#include "Views/Parts/Panel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

AccountCard::AccountCard(const ConnectionsPage &page, Provider provider, QWidget *parent)
    : QWidget(parent), page(page), provider(provider), name(CardText::label(14, QFont::DemiBold)), status(CardText::statusLine(11.5)),
      iconRow(new QWidget), icons(new QHBoxLayout(iconRow)), add(new QPushButton(QStringLiteral("Add")))
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(name);
    column->addWidget(status);
    row->addLayout(column, 1);
    icons->setContentsMargins(0, 0, 0, 0);
    // Negative spacing makes neighbouring icons overlap by 5 pixels.
    icons->setSpacing(-5);
    row->addWidget(iconRow);
    add->setObjectName(QStringLiteral("addAccount:") + rawValue(provider));
    row->addWidget(add);
    // 42 for the content plus the top and bottom margins of 14 each.
    content->setMinimumHeight(42 + 28);
    panel = new Panel(content, 14, false);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(panel);
    connect(add, &QPushButton::clicked, this, [this] { this->page.openAccounts(); });
}

// This overload hides QWidget::show() for callers that hold an AccountCard.
void AccountCard::show(const ConnectionsPage::AccountCard &card)
{
    name->setText(card.name);
    status->setText(card.status);
    CardText::setTone(status, card.tone);
    panel->setLit(card.lit);
    // Tests whether a value is present, not the value itself: none hides the button, while false
    // shows it disabled.
    add->setVisible(bool(card.addEnabled));
    add->setEnabled(card.addEnabled.value_or(false));
    iconRow->setVisible(!card.icons.isEmpty());
    // With an unchanged count the existing icon widgets are reused. The cast holds because this
    // layout contains nothing but AppIconView widgets, in list order; a stretch or another widget
    // added to it would break that.
    if (card.icons.size() == shownIcons.size()) {
        for (qsizetype at = 0; at < card.icons.size(); ++at) {
            auto *icon = static_cast<AppIconView *>(icons->itemAt(int(at))->widget());
            icon->setApp(card.icons[at].bundleID, card.icons[at].enabled ? 1.0 : 0.4);
            icon->setToolTip(card.icons[at].help);
        }
    } else {
        while (QLayoutItem *item = icons->takeAt(0)) {
            // A layout item doesn't own its widget, so both have to be deleted.
            delete item->widget();
            delete item;
        }
        for (const ConnectionsPage::AccountIcon &shown : card.icons) {
            auto *icon = new AppIconView(24);
            icon->setApp(shown.bundleID, shown.enabled ? 1.0 : 0.4);
            icon->setToolTip(shown.help);
            icons->addWidget(icon);
        }
    }
    shownIcons = card.icons;
}

void AccountCard::contextMenuEvent(QContextMenuEvent *event)
{
    // exec() blocks until the menu closes, so it can live on the stack.
    QMenu menu;
    MenuEntry::fill(menu, page.accountMenu(provider));
    menu.exec(event->globalPos());
}
