#include "Views/Connections/LaunchTile.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/Help.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int tileWidth = 76;
constexpr int iconSide = 44;
// The rounding of an app icon's square, which the focus ring follows.
constexpr qreal iconRadius = 10;
constexpr int gap = 6;
constexpr qreal nameSize = 11.5;

QFont nameFont(QFont font)
{
    font.setPixelSize(qRound(nameSize));
    return font;
}

// The name under the icon, centred, in at most two lines.
void paintName(QPainter &painter, const QWidget &tile, const QString &name)
{
    painter.setFont(nameFont(tile.font()));
    painter.setPen(Color::secondary(tile.palette()));
    const QRect below(0, iconSide + gap, tile.width(), tile.height() - iconSide - gap);
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
}

int tileHeight(const QWidget &tile)
{
    return iconSide + gap + 2 * QFontMetrics(nameFont(tile.font())).lineSpacing();
}

} // namespace

LaunchTile::LaunchTile(const ConnectionsPage &page, QWidget *parent) : QAbstractButton(parent), page(page), badge(new QToolButton(this))
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    badge->setAutoRaise(true);
    // Shown under the pointer only; the tile's menu, which the keyboard opens, removes it too.
    badge->setFocusPolicy(Qt::NoFocus);
    badge->setFixedSize(17, 17);
    badge->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), Qt::gray));
    badge->setIconSize(QSize(15, 15));
    badge->hide();
    connect(this, &QAbstractButton::clicked, this, [this] { this->page.open(shown.bundleID); });
    connect(badge, &QToolButton::clicked, this, [this] { this->page.remove(shown.bundleID); });
}

void LaunchTile::show(const ConnectionsPage::LaunchTile &tile)
{
    shown = tile;
    setObjectName(QStringLiteral("tile:") + tile.bundleID);
    setAccessibleName(tile.name);
    setToolTip(tile.help);
    // An app that is not here cannot be opened; its menu still tells so and removes an added one.
    setEnabled(tile.installed);
    setCursor(tile.installed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setHelp(*badge, QStringLiteral("Remove ") + tile.name + QStringLiteral(" from Quillory"));
    badge->setVisible(tile.removable && tile.installed && underMouse());
    update();
}

QSize LaunchTile::sizeHint() const
{
    return {tileWidth, tileHeight(*this)};
}

void LaunchTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.setOpacity(shown.installed ? 1.0 : 0.35);
    const QRectF icon((width() - iconSide) / 2.0, 0, iconSide, iconSide);
    AppIcon::paint(painter, icon, shown.bundleID, palette());
    painter.restore();
    FocusRing::paint(painter, *this, icon, iconRadius);
    paintName(painter, *this, shown.name);
}

void LaunchTile::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The badge of a disabled tile could not be clicked: such a tile is removed from its menu.
    badge->setVisible(shown.removable && shown.installed);
}

void LaunchTile::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    badge->hide();
}

void LaunchTile::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // On the tile's top-right corner, 6 to the left; the tile's own top edge stands for the 5 up.
    badge->move(width() - badge->width() - 6, 0);
}

bool LaunchTile::event(QEvent *event)
{
    // A disabled widget gets no context menu; this tile's menu stays, its Open entry disabled.
    if (event->type() == QEvent::ContextMenu && !isEnabled()) {
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    return QAbstractButton::event(event);
}

void LaunchTile::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    MenuEntry::fill(menu, page.tileMenu(shown));
    menu.exec(event->globalPos());
}

AddAppTile::AddAppTile(const ConnectionsPage &page, QWidget *parent) : QAbstractButton(parent), page(page)
{
    setObjectName(QStringLiteral("addApp"));
    setAccessibleName(ConnectionsPage::addAppTitle());
    setToolTip(ConnectionsPage::addAppHelp());
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { this->page.addApps(); });
}

QSize AddAppTile::sizeHint() const
{
    return {tileWidth, tileHeight(*this)};
}

void AddAppTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square((width() - 38) / 2.0, (iconSide - 38) / 2.0, 38, 38);
    QPen dashed(Color::tertiary(palette()), 1.2);
    dashed.setDashPattern({4 / 1.2, 3 / 1.2});
    dashed.setMiterLimit(10);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square, 10, 10);
    FocusRing::paint(painter, *this, square, 10);
    const int plus = 16;
    painter.drawPixmap(QRect(qRound(square.center().x()) - plus / 2, qRound(square.center().y()) - plus / 2, plus, plus),
                       Symbols::pixmap(QStringLiteral("plus"), plus, Color::secondary(palette()), devicePixelRatioF()));
    paintName(painter, *this, ConnectionsPage::addAppTitle());
}
