/*
 * Turns a widget, or stretches of a row list, into drop targets by filtering the events of a
 * surface: the widget itself or the list's viewport. When a drag enters, the filter decides
 * whether its item can be taken; each move then asks spotAt for the target under the pointer,
 * which sets the day, places the outline and lights it. The drop repeats that lookup and hands its
 * data, with the day found, to the time blocks. The object is a child of the surface, while the
 * outline may be moved to an ancestor and so is deleted separately.
 */
#include "Views/Days/DayDrop.h"

#include "Model/DropProvider.h"
#include "Model/Dragging.h"
#include "Model/MimeDropProvider.h"
#include "Model/TimeBlocks.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"

#include <QDragEnterEvent>
#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

constexpr qreal radius = 12;
constexpr qreal border = 2;

// The outline of a lit target, over the whole widget; it lets every click through.
class Outline final : public QWidget {
public:
    explicit Outline(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // With no background painted, only the faint fill and the stroke cover what lies beneath.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so the path runs 1 inside each edge; on the edge
        // itself, the outer half of the 2 wide line would be clipped.
        const QRectF shape = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        const QColor accent = Color::accent(palette());
        painter.fillPath(path, Color::withOpacity(accent, 0.06));
        painter.setPen(QPen(accent, border));
        painter.drawPath(path);
    }
};

} // namespace

// Returned by reference, so that one assignment changes the fade of all targets; at 0 or below,
// setLit switches without an animation.
double &DayDrop::fade()
{
    static double seconds = 0.12;
    return seconds;
}

DayDrop *DayDrop::install(QWidget &widget, TimeBlocks &blocks, Date day)
{
    // The point is ignored, as the whole widget is one target. A widget of 100 by 40 gets an
    // outline of 112 by 52 that starts at (-6, -6).
    return new DayDrop(widget, blocks, [&widget, day](const QPoint &) {
        return std::optional<Spot>(Spot{day, widget.rect().adjusted(-margin, -margin, margin, margin)});
    });
}

DayDrop *DayDrop::install(RowListView &list, TimeBlocks &blocks)
{
    // Built without a lookup first, because the lookup reads the zones of the object being built;
    // hover treats an empty spotAt as no target.
    auto *drop = new DayDrop(*list.viewport(), blocks, {});
    drop->spotAt = [&list, drop](const QPoint &at) -> std::optional<Spot> {
        const int rows = list.rowModel().rowCount();
        for (const Zone &zone : std::as_const(drop->zones)) {
            // Zones are set apart from the model's rows, so one that reaches past the current rows
            // is skipped, not looked up.
            if (zone.first < 0 || zone.last >= rows || zone.first > zone.last)
                continue;
            const QRect top = list.visualRect(list.rowModel().index(zone.first));
            const QRect bottom = list.visualRect(list.rowModel().index(zone.last));
            const QRect content = list.contentRect(top.united(bottom));
            // The margin counts as part of the target, so neighbouring stretches can overlap; the
            // first zone in the list then wins.
            const QRect grown = content.adjusted(-margin, -margin, margin, margin);
            if (grown.contains(at))
                return Spot{zone.day, grown};
        }
        return std::nullopt;
    };
    return drop;
}

void DayDrop::setZones(QList<Zone> newZones)
{
    zones = std::move(newZones);
    // The outline was placed for the old zones, so it goes out; the next drag move looks the
    // target up again.
    if (isLit)
        setLit(false);
}

DayDrop::DayDrop(QWidget &surface, TimeBlocks &blocks, std::function<std::optional<Spot>(const QPoint &)> spotAt)
    : QObject(&surface), blocks(&blocks), spotAt(std::move(spotAt)), surface(surface), outline(new Outline(&surface))
{
    surface.setAcceptDrops(true);
    takesItems(surface);
    surface.installEventFilter(this);
    // setLit casts and animates this effect, so it must be there before the first hover. It starts
    // at 0 with the outline hidden, so that the first fade rises from nothing.
    outline->setGraphicsEffect(new QGraphicsOpacityEffect(outline));
    static_cast<QGraphicsOpacityEffect *>(outline->graphicsEffect())->setOpacity(0);
    outline->hide();
}

DayDrop::~DayDrop()
{
    // Over a widget target the outline stands on a widget further out.
    delete outline.data();
}

void DayDrop::place(const QRect &shape)
{
    // A widget's outline stands outside it: it goes on the viewport of the list the widget is
    // in, clipped where the list is, or else on its window.
    QWidget *stage = &surface;
    // The climb stops at the nearest scroll area's viewport, or at a widget without a parent. A
    // list target's surface is a viewport already, so its outline stays there.
    while (stage->parentWidget() && !(qobject_cast<QAbstractScrollArea *>(stage->parentWidget())
                                       && static_cast<QAbstractScrollArea *>(stage->parentWidget())->viewport() == stage))
        stage = stage->parentWidget();
    if (outline->parentWidget() != stage) {
        // setParent hides a widget, so a lit outline has to be shown again.
        outline->setParent(stage);
        outline->setVisible(isLit);
        outline->raise();
    }
    outline->setGeometry(QRect(surface.mapTo(stage, shape.topLeft()), shape.size()));
}

void DayDrop::setLit(bool lit)
{
    if (lit == isLit)
        return;
    // Set before the fade starts, since the end of a fade out reads it.
    isLit = lit;
    auto *effect = static_cast<QGraphicsOpacityEffect *>(outline->graphicsEffect());
    if (lit) {
        outline->show();
        outline->raise();
    }
    if (fade() <= 0) {
        effect->setOpacity(lit ? 1 : 0);
        outline->setVisible(lit);
    } else {
        // Without a start value the animation begins at the current opacity: a drag that leaves at
        // 0.4 fades from 0.4 to 0 without a jump.
        auto *animation = new QPropertyAnimation(effect, "opacity", outline);
        animation->setDuration(int(fade() * 1000));
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(lit ? 1.0 : 0.0);
        // The outline is hidden after the fade, not before it, and by isLit at that moment, so one
        // lit again meanwhile stays visible.
        if (!lit)
            connect(animation, &QPropertyAnimation::finished, outline, [this] { outline->setVisible(isLit); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    emit litChanged(lit);
}

bool DayDrop::hover(const QPoint &at)
{
    const std::optional<Spot> spot = taking && spotAt ? spotAt(at) : std::nullopt;
    // Day and outline are set before setLit, so a slot on litChanged already reads the new day.
    // Moving straight from one zone to another changes both without a signal, as the target stays
    // lit.
    if (spot) {
        shownDay = spot->day;
        place(spot->outline);
    }
    setLit(spot.has_value());
    return spot.has_value();
}

bool DayDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
        // A widget target's outline follows the widget; a list's is placed by the drag.
        if (isLit && spotAt) {
            // The outline's own centre, mapped back to the surface, is the point looked up, since
            // no pointer position comes with these events.
            if (const std::optional<Spot> spot = spotAt(surface.mapFrom(outline->parentWidget(), outline->geometry().center())))
                place(spot->outline);
        }
        break;
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        const QMimeData *data = enter->mimeData();
        // Decided here for the whole drag: moves rely on it until a leave or a drop clears it.
        taking = blocks && data && data->hasFormat(DropProvider::itemType) && blocks->canTakeBlock(Dragging::item());
        // A list takes the drag in as a whole, so that it hears where it moves to.
        if (taking && (hover(enter->position().toPoint()) || !zones.isEmpty())) {
            enter->setDropAction(Qt::CopyAction);
            enter->accept();
        } else {
            enter->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        if (hover(move->position().toPoint())) {
            move->setDropAction(Qt::CopyAction);
            move->accept();
        } else {
            move->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        taking = false;
        setLit(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Must run before taking is cleared, or hover would find no target; it also sets shownDay
        // for the exact drop point.
        const bool wasLit = hover(drop->position().toPoint());
        taking = false;
        setLit(false);
        if (wasLit && blocks && drop->mimeData() && blocks->takeBlockDrop(MimeDropProvider::providers(*drop->mimeData()), shownDay)) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_DayDrop.cpp"
