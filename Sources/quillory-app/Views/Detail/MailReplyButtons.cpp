/*
 * Passes a reply request for one mail to WriteBacks, with a flag that is true for replying to all.
 * The buttons and the spinner keep no busy state of their own: follow() derives both from
 * mailBusy(), at construction, on its change signal and when the item is replaced.
 */
#include "Views/Detail/MailReplyButtons.h"

#include "Model/PageRefresh.h"
#include "Model/WriteBacks.h"
#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Spinner.h"

#include <QHBoxLayout>
#include <QPushButton>

MailReplyButtons::MailReplyButtons(WriteBacks &actions, Item item, QWidget *parent)
    : QWidget(parent), actions(&actions), shown(std::move(item)), reply(new QPushButton(QStringLiteral("Reply"))),
      replyAll(new QPushButton(QStringLiteral("Reply All"))), spinner(new Spinner(12))
{
    const QColor ink = Color::primary(palette());
    reply->setIcon(Symbols::icon(QStringLiteral("arrowshape.turn.up.left"), ink));
    replyAll->setIcon(Symbols::icon(QStringLiteral("arrowshape.turn.up.left.2"), ink));
    // Reply is the one the eye should find first.
    reply->setDefault(true);
    replyAll->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(reply);
    layout->addWidget(replyAll);
    layout->addSpacing(2);
    layout->addWidget(spinner);
    layout->addStretch();
    setToolTip(QStringLiteral("Opens Mail's reply window. You send it from Mail."));
    connect(reply, &QPushButton::clicked, this, [this] {
        if (this->actions)
            this->actions->replyInMail(shown, false);
    });
    connect(replyAll, &QPushButton::clicked, this, [this] {
        if (this->actions)
            this->actions->replyInMail(shown, true);
    });
    PageRefresh::forward(actions, &WriteBacks::mailBusyChanged, this, [this] { follow(); });
    follow();
}

// The busy id is compared with the shown item's, so a new item needs the spinner worked out again.
void MailReplyButtons::setItem(const Item &item)
{
    shown = item;
    follow();
}

bool MailReplyButtons::busyHere() const
{
    return actions && actions->mailBusy() == shown.id;
}

// Disabling the whole widget turns both buttons off. While mail A is being prepared, the buttons
// under mail B are off but no spinner shows there. Once the WriteBacks is gone the buttons stay
// enabled and their clicks do nothing.
void MailReplyButtons::follow()
{
    setEnabled(!actions || !actions->mailBusy());
    spinner->setVisible(busyHere());
}
