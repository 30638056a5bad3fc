/*
 * Centres a panel in its own window-coloured background and paints a floating card behind it,
 * repainting whenever the panel reports a new size.
 */
#include "Views/Panel/PanelCard.h"

#include "Views/Panel/MenuBarPanel.h"
#include "Views/Parts/FloatingCard.h"

#include <QGridLayout>

namespace {

const FloatingCard::Shadow shadow{18, 0.25, 6};

} // namespace

PanelCard::PanelCard(const MenuBarPanel::Parts &parts, std::function<void()> openMain, QWidget *parent)
    : QWidget(parent), content(new MenuBarPanel(parts, std::move(openMain), this))
{
    setObjectName(QStringLiteral("panelCard"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *centre = new QGridLayout(this);
    centre->addWidget(content, 0, 0, Qt::AlignCenter);
    // The card follows the panel's height as its content changes.
    connect(content, &MenuBarPanel::resized, this, qOverload<>(&QWidget::update));
}

void PanelCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The rectangle is read afresh at each paint and grown by half a pixel a side: a panel at x
    // 100, 300 wide, gets a card from 99.5 to 400.5.
    FloatingCard::paint(painter, QRectF(content->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5), radius, shadow, palette());
}

#include "moc_PanelCard.cpp"
