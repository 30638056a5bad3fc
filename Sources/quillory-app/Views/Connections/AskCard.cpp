/*
 * Shows a title, a wrapped line and a row of app icons in a panel. The constructor builds the
 * frame without content, and show() fills it, as often as needed; the icon widgets are rebuilt
 * only when their list differs from the one shown last.
 */
#include "Views/Connections/AskCard.h"

#include "Views/Connections/CardText.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/Panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AskCard::AskCard(QWidget *parent)
    : QWidget(parent), title(CardText::label(16, QFont::DemiBold)), line(CardText::label(12.5)), iconRow(new QWidget),
      icons(new QHBoxLayout(iconRow))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(title);
    line->setWordWrap(true);
    CardText::setTone(line, ConnectionsPage::Tone::secondary);
    column->addWidget(line);
    icons->setContentsMargins(0, 2, 0, 0);
    icons->setSpacing(6);
    column->addWidget(iconRow);
    // Takes up spare height, so the content stays at the top when the card is taller than its
    // minimum.
    column->addStretch(1);
    content->setMinimumHeight(130);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new Panel(content, 14, false));
}

void AskCard::show(const ConnectionsPage::AskCard &card)
{
    title->setText(card.title);
    line->setText(card.line);
    // The texts are already set by now, so an unchanged icon list skips only the rebuilding.
    if (card.icons == shownIcons)
        return;
    shownIcons = card.icons;
    // This also takes out the stretch of the previous call; its widget() is null, and deleting
    // null does nothing.
    while (QLayoutItem *item = icons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &bundleID : card.icons) {
        auto *icon = new AppIconView(22);
        icon->setApp(bundleID);
        icons->addWidget(icon);
    }
    // Keeps the icons together on the left.
    icons->addStretch(1);
    iconRow->setVisible(!card.icons.isEmpty());
}
