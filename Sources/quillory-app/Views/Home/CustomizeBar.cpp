/*
 * Shows a hint and two buttons that edit which cards Home has. What they say and whether they are
 * enabled is derived from the layout on demand, and refresh() writes it into the widgets. Clicks
 * go straight to the layout, and nothing here listens for its changes, so refresh() has to be
 * called after them. The layout is held by a weak pointer, and each use checks it first.
 */
#include "Views/Home/CustomizeBar.h"

#include "Model/HomeCardInfo.h"
#include "Model/HomeLayout.h"
#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/MenuEntry.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/PanelBack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

CustomizeBar::CustomizeBar(HomeLayout &home, QWidget *parent)
    : QWidget(parent), home(&home), text(mutedLabel(QString(), 12.5)), adder(new QToolButton(this)),
      resetter(new QPushButton(QStringLiteral("Reset"), this))
{
    setObjectName(QStringLiteral("customizeBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(10);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::icon(QStringLiteral("hand.draw"), Color::secondary(palette())).pixmap(14, 14));
    row->addWidget(symbol);
    text->setObjectName(QStringLiteral("customizeHint"));
    // The label was made without a parent; adding it to the layout gives it one. The stretch of 1
    // hands it the spare width, which keeps the buttons at the right.
    row->addWidget(text, 1);
    row->addSpacing(8);
    adder->setObjectName(QStringLiteral("addCard"));
    adder->setAutoRaise(true);
    adder->setPopupMode(QToolButton::InstantPopup);
    adder->setMenu(new QMenu(adder));
    // A callback is passed instead of a finished list, so the entries come from the cards missing
    // at the time it is called.
    MenuEntry::follow(*adder->menu(), [this] {
        QList<MenuEntry> entries;
        for (HomeCardID card : removed()) {
            // Each entry holds its own copy of the weak pointer, so choosing it after the layout
            // is destroyed does nothing.
            entries.append(MenuEntry::item(HomeCards::title(card), [m = this->home, card] {
                if (m)
                    m->addHomeCard(card);
            }));
        }
        return entries;
    });
    row->addWidget(adder);
    resetter->setObjectName(QStringLiteral("resetHome"));
    connect(resetter, &QPushButton::clicked, this, &CustomizeBar::reset);
    row->addWidget(resetter);
    refresh();
}

// Walks the standard list and not the layout, which gives the standard order however Home is
// arranged. Without a layout the result is empty, so the add button is disabled.
QList<HomeCardID> CustomizeBar::removed() const
{
    QList<HomeCardID> cards;
    if (!home)
        return cards;
    for (HomeCardID card : HomeCards::allCases()) {
        if (!home->homeCards().contains(card))
            cards.append(card);
    }
    return cards;
}

QString CustomizeBar::hint() const
{
    return home && home->homeCards().isEmpty() ? QStringLiteral("Home has no cards. Add the ones you want.")
                                               : QStringLiteral("Drag a card onto another to move it. The minus takes it off Home.");
}

QString CustomizeBar::addLabel() const
{
    return removed().isEmpty() ? QStringLiteral("All cards are on Home") : QStringLiteral("Add card");
}

bool CustomizeBar::resetEnabled() const
{
    // The order counts too: with all cards present but one moved, there is nothing to add, yet
    // Reset is enabled.
    return home && home->homeCards() != HomeCards::allCases();
}

void CustomizeBar::reset()
{
    if (home)
        home->resetHome();
}

void CustomizeBar::refresh()
{
    text->setText(hint());
    adder->setText(addLabel());
    adder->setEnabled(!removed().isEmpty());
    resetter->setEnabled(resetEnabled());
}

void CustomizeBar::paintEvent(QPaintEvent *)
{
    paintPanelBack(*this);
}

#include "moc_CustomizeBar.cpp"
