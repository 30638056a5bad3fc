/*
 * Builds the accounts heading and a grid with one card per provider, then fills them from the
 * page. The widgets are made once in the constructor; refresh() only puts new texts and states
 * into them, so it can be called whenever the page's answers may have changed.
 */
#include "Views/Connections/AccountsSection.h"

#include "Views/Connections/AccountCard.h"
#include "Views/Connections/CardText.h"
#include "Views/Parts/AdaptiveGrid.h"
#include "Views/Parts/SectionLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AccountsSection::AccountsSection(const ConnectionsPage &page, QWidget *parent) : QWidget(parent), page(page), hint(CardText::label(11.5))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SectionLabel(ConnectionsPage::accountsTitle()));
    CardText::setTone(hint, ConnectionsPage::Tone::tertiary);
    heading->addWidget(hint);
    heading->addStretch(1);
    heading->addSpacing(12);
    QPushButton *add = CardText::link(12);
    add->setText(ConnectionsPage::addAccountTitle());
    add->setObjectName(QStringLiteral("addAnAccount"));
    connect(add, &QPushButton::clicked, this, [this] { this->page.openAccounts(); });
    heading->addWidget(add);
    column->addLayout(heading);
    auto *grid = new AdaptiveGrid(220, 300, 12, 12);
    // The order of this list fixes the order of `cards`, which refresh() relies on.
    for (Provider provider : ProviderInfo::allCases()) {
        auto *card = new AccountCard(page, provider);
        cards << card;
        grid->addWidget(card);
    }
    column->addLayout(grid);
    refresh();
}

void AccountsSection::refresh()
{
    hint->setText(page.accountsHint());
    const QList<ConnectionsPage::AccountCard> shown = page.accounts();
    // Cards and data are paired by position, so page.accounts() must follow the order of
    // ProviderInfo::allCases(). If the lengths differ, the surplus on either side is left alone.
    for (qsizetype at = 0; at < shown.size() && at < cards.size(); ++at)
        cards[at]->show(shown[at]);
}
