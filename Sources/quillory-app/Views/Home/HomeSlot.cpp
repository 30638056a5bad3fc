/*
 * Builds one grid cell from a card widget, two overlay widgets stacked above it, and a remove
 * button that normally belongs to the cell's parent. Width and content changes come in through
 * refresh, which renews the card or replaces it and restacks the overlays. A drag carries the
 * card's ID as mime data from one cell to another, and the receiving cell passes both IDs to the
 * home model. Removing a card also goes to the model, so the cell never rearranges the grid
 * itself. Sizing is answered by the card, which must therefore exist before a layout asks.
 */
#include "Views/Home/HomeSlot.h"

#include "Model/CardMimeData.h"
#include "Model/HomeCardInfo.h"
#include "Model/HomeLayout.h"
#include "Symbols.h"
#include "Views/Home/CardMenu.h"
#include "Views/Home/DragChip.h"
#include "Views/Home/HomeCards.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Parts/Motion.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>
#include <utility>

namespace {

constexpr qreal radius = 14;
constexpr int removerSize = 19;

// The minus in a grey disc over a white one, so the card never shows through it.
class RemoveButton final : public QToolButton {
public:
    explicit RemoveButton(QWidget *parent) : QToolButton(parent)
    {
        setObjectName(QStringLiteral("removeCard"));
        setAutoRaise(true);
        FocusRing::reach(*this);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(removerSize, removerSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // Inset by 3 on each side, the 19-pixel button gets a 13-pixel white disc, kept smaller
        // than the symbol's area.
        painter.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
        Symbols::icon(QStringLiteral("minus.circle.fill"), QColor::fromRgbF(0.42, 0.42, 0.42)).paint(&painter, rect());
        FocusRing::paint(painter, *this, QRectF(rect()), height() / 2.0);
    }
};

} // namespace

// Over the card while customizing: the dashed outline, which also takes the clicks, so that
// they reach the cell and never the card's rows.
class HomeSlot::Outline final : public QWidget {
public:
    explicit Outline(HomeSlot &slot) : QWidget(&slot) { hide(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen dashed(Color::withOpacity(Color::accent(palette()), 0.55), 1.5);
        // Dash lengths count in pen widths, so dividing by the 1.5 pen gives dashes of 6 pixels
        // and gaps of 4.
        dashed.setDashPattern({6 / 1.5, 4 / 1.5});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width, so that the stroke is not cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
};

// Over the card while another card is dragged over it.
class HomeSlot::Highlight final : public QWidget {
public:
    explicit Highlight(HomeSlot &slot) : QWidget(&slot), slot(slot) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The widget stays shown over the card at all times; the cell's flag alone decides whether
        // it draws.
        if (!slot.targeted())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = Color::accent(palette());
        painter.setPen(QPen(accent, 2.5));
        painter.setBrush(Color::withOpacity(accent, 0.06));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), radius, radius);
    }

private:
    HomeSlot &slot;
};

HomeSlot::HomeSlot(const HomeCards::Parts &cards, const CardMenu::Parts &menu, HomeCardID card, qreal width, QWidget *parent)
    : QWidget(parent), cardParts(cards), menuParts(menu), cardID(card), outline(new Outline(*this)), lit(new Highlight(*this)),
      remover(new RemoveButton(parent ? parent : this))
{
    setObjectName(QStringLiteral("slot-") + HomeCards::rawValue(card));
    setAcceptDrops(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    remover->setToolTip(QStringLiteral("Remove ") + HomeCards::title(card) + QStringLiteral(" from Home"));
    // The glyph alone says nothing to a screen reader: its help names it.
    remover->setAccessibleName(remover->toolTip());
    remover->hide();
    connect(remover, &QToolButton::clicked, this, [this] {
        menuParts.home.removeHomeCard(cardID);
    });
    // The card must be made first: the resize and size methods use it without a null check.
    refresh(width);
    // Zero seconds, so a cell made while customizing starts with its controls in place. When not
    // customizing this returns at once, as both were hidden above.
    setCustomizing(menu.home.customizingHome(), 0);
}

HomeSlot::~HomeSlot()
{
    // A button on the parent would outlive the cell, so it is deleted here; one that is the cell's
    // own child goes with it. The guarded pointer is null if the parent has already deleted the
    // button.
    if (remover && remover->parentWidget() != this)
        delete remover;
}

void HomeSlot::refresh(qreal width)
{
    // The new width is stored even when the card is then kept, so that builtWidth() matches the
    // column and the grid does not see this cell as outdated.
    const bool sameWidth = width == std::exchange(built, width);
    if (shown && shown->body().lasting())
        return;
    ++readCount;
    // A later read of the content keeps the card and the rows that read as before.
    if (shown && sameWidth && HomeCards::renew(*shown, cardID, cardParts, width))
        return;
    delete shown;
    shown = HomeCards::make(cardID, cardParts, width, this);
    // The new card gets its geometry by hand, since no resize event comes while the cell's size
    // stays the same.
    shown->setGeometry(rect());
    shown->show();
    // A new child is stacked on top, so the overlays must be raised again or the card would cover
    // them and take the outline's clicks.
    outline->raise();
    lit->raise();
}

void HomeSlot::setCustomizing(bool on, double seconds)
{
    if (on == customizing)
        return;
    customizing = on;
    // This switches at once, while the fade still runs. Presses the outline takes are not handled
    // there and pass on to the cell, so dragging and the menu keep working.
    outline->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    QList<QWidget *> parts{outline};
    if (remover)
        parts.append(remover);
    for (QWidget *part : parts)
        Motion::setShown(*part, on, seconds);
    placeRemover();
}

void HomeSlot::leave(double seconds)
{
    setAcceptDrops(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button is not inside the cell, so the cell's fade would not take it along.
    if (remover)
        remover->hide();
    Motion::fadeAway(*this, seconds);
}

QSizeF HomeSlot::measure(std::optional<qreal> width, std::optional<qreal> height) const
{
    return shown->measure(width, height);
}

int HomeSlot::heightForWidth(int width) const
{
    return shown->heightForWidth(width);
}

QSize HomeSlot::sizeHint() const
{
    return shown->sizeHint();
}

void HomeSlot::placeRemover()
{
    if (!remover)
        return;
    // On the parent, a cell at (100, 50) puts its button at (92, 42). Inside the cell it stays at
    // the corner, as a child is clipped to its parent.
    remover->move(remover->parentWidget() == this ? QPoint(0, 0) : geometry().topLeft() - QPoint(overhang, overhang));
    remover->raise();
}

void HomeSlot::resizeEvent(QResizeEvent *)
{
    shown->setGeometry(rect());
    outline->setGeometry(rect());
    lit->setGeometry(rect());
    placeRemover();
}

void HomeSlot::moveEvent(QMoveEvent *)
{
    // A button on the parent does not move with the cell, so it has to follow each step of a
    // glide.
    placeRemover();
}

void HomeSlot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed = event->position().toPoint();
}

void HomeSlot::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed || !DragStart::reached(*event, *pressed))
        return;
    // Cleared before exec, which runs its own event loop until the drop; another drag then needs a
    // new press.
    pressed.reset();
    DragChip chip(cardID, cardParts.icons(cardID));
    // The chip has no parent to inherit colours from, so it takes the cell's palette before it is
    // grabbed.
    chip.setPalette(palette());
    auto *drag = new QDrag(this);
    drag->setMimeData(new CardMimeData(cardID));
    drag->setPixmap(chip.grab());
    drag->setHotSpot(QPoint(chip.width() / 2, chip.height() / 2));
    drag->exec(Qt::MoveAction);
}

void HomeSlot::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    MenuEntry::fill(menu, CardMenu(menuParts, cardID).entries());
    menu.exec(event->globalPos());
}

void HomeSlot::setTargeted(bool on)
{
    if (highlight == on)
        return;
    highlight = on;
    lit->update();
}

void HomeSlot::dragEnterEvent(QDragEnterEvent *event)
{
    if (!takes(*event->mimeData()))
        return event->ignore();
    setTargeted(true);
    event->acceptProposedAction();
}

void HomeSlot::dragMoveEvent(QDragMoveEvent *event)
{
    if (takes(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool HomeSlot::takes(const QMimeData &data) const
{
    // Another card: a card dragged over its own place goes nowhere.
    const std::optional<HomeCardID> card = CardMimeData::decode(data);
    return card && *card != cardID;
}

void HomeSlot::dragLeaveEvent(QDragLeaveEvent *)
{
    setTargeted(false);
}

void HomeSlot::dropEvent(QDropEvent *event)
{
    // A drop arrives in place of a leave event, so the highlight has to be cleared here too.
    setTargeted(false);
    const std::optional<HomeCardID> card = CardMimeData::decode(*event->mimeData());
    if (!card || *card == cardID)
        return event->ignore();
    event->acceptProposedAction();
    // The dragged card comes first, then the card it was dropped on.
    menuParts.home.moveHomeCard(*card, cardID);
}

#include "moc_HomeSlot.cpp"
