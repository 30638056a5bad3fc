/*
 * Builds one clickable row from a line and paints its hover fill and focus ring. The constructor
 * lays out the labels and the icon as children that let the mouse through, so hover, cursor and
 * clicks belong to the button itself. paintEvent draws only what lies behind those children, and
 * the enter and leave events flip the flag it reads and ask for a repaint.
 */
#include "Views/Panel/PanelLine.h"

#include "Views/Panel/PanelParts.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/AppIcons.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/Spoken.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int leadWidth = 58;
constexpr int iconSide = 18;
constexpr int gap = 10;
constexpr qreal radius = 7;

} // namespace

PanelLine::PanelLine(const MenuBarPanelModel::Line &line, QWidget *parent) : QAbstractButton(parent), shown(line)
{
    // Tab brings the keyboard here, while a click leaves it where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // paintEvent does not draw this text; the title label made below is what shows.
    setText(line.title);
    // Read title first, then what frames it: the trail, the lead and the app the icon stands for.
    setAccessibleName(Spoken::join({line.title, line.trail.value_or(QString()), line.lead, AppIcons::name(line.bundleID).value_or(QString())}));

    auto *row = new QHBoxLayout(this);
    // 6 + 10 = 16 px a side, so the contents start 10 px inside the fill, which paintEvent insets
    // by 6.
    row->setContentsMargins(sideMargin + 10, 5, sideMargin + 10, 5);
    row->setSpacing(gap);
    auto *lead = new QLabel(line.lead, this);
    lead->setTextFormat(Qt::PlainText);
    lead->setFont(pixelFont(12));
    lead->setFixedWidth(leadWidth);
    Color::ink(*lead, Color::secondary);
    row->addWidget(lead);
    auto *icon = new AppIconView(iconSide, this);
    icon->setApp(line.bundleID);
    row->addWidget(icon);
    auto *title = new QLabel(line.title, this);
    title->setFont(pixelFont(13.5));
    title->setTextFormat(Qt::PlainText);
    title->setMinimumWidth(0);
    // With its width ignored, a long title is cut to the room that is left instead of widening the
    // row.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    if (line.trail) {
        auto *trail = new QLabel(*line.trail, this);
        trail->setTextFormat(Qt::PlainText);
        trail->setFont(pixelFont(11.5));
        Color::ink(*trail, line.alert ? PanelParts::red : Color::tertiary);
        row->addWidget(trail);
    }
    // The labels only show, in their own inks rather than the button's; the row takes every click.
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        child->setForegroundRole(QPalette::WindowText);
    }
}

void PanelLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(sideMargin, 0, -sideMargin, 0);
    if (hover) {
        QPainterPath shape;
        shape.addRoundedRect(area, radius, radius);
        painter.fillPath(shape, Color::withOpacity(Color::primary(palette()), 0.06));
    }
    // Drawn after the fill, so the ring stays visible on a hovered row.
    FocusRing::paint(painter, *this, area, radius);
}

void PanelLine::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    hover = true;
    update();
}

void PanelLine::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    hover = false;
    update();
}

#include "moc_PanelLine.cpp"
