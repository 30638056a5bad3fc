#include "Views/Days/DayDrop.h"

#include "Model/AppModel.h"
#include "Model/DropProvider.h"
#include "Model/Dragging.h"
#include "Model/MimeDropProvider.h"
#include "Model/TimeBlocks.h"
#include "Views/Parts/Color.h"

#include <QDragEnterEvent>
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
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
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

double &DayDrop::fade()
{
    static double seconds = 0.12;
    return seconds;
}

DayDrop *DayDrop::install(QWidget &widget, AppModel &model, Date day)
{
    return new DayDrop(widget, model, day);
}

DayDrop::DayDrop(QWidget &widget, AppModel &model, Date day) : QObject(&widget), model(&model), shownDay(day), outline(new Outline(&widget))
{
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
    outline->setGraphicsEffect(new QGraphicsOpacityEffect(outline));
    static_cast<QGraphicsOpacityEffect *>(outline->graphicsEffect())->setOpacity(0);
    outline->hide();
}

void DayDrop::setLit(bool lit)
{
    if (lit == isLit)
        return;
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
        auto *animation = new QPropertyAnimation(effect, "opacity", outline);
        animation->setDuration(int(fade() * 1000));
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(lit ? 1.0 : 0.0);
        if (!lit)
            connect(animation, &QPropertyAnimation::finished, outline, [this] { outline->setVisible(isLit); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    emit litChanged(lit);
}

bool DayDrop::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
        outline->setGeometry(widget->rect());
        break;
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        const QMimeData *data = enter->mimeData();
        if (model && data && data->hasFormat(DropProvider::itemType) && model->timeBlocks().canTakeBlock(Dragging::item())) {
            enter->setDropAction(Qt::CopyAction);
            enter->accept();
            setLit(true);
        } else {
            enter->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        if (isLit) {
            move->setDropAction(Qt::CopyAction);
            move->accept();
        } else {
            move->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        setLit(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const bool wasLit = isLit;
        setLit(false);
        QList<std::shared_ptr<DropProvider>> providers;
        if (drop->mimeData()) {
            for (const std::shared_ptr<DropProvider> &provider : MimeDropProvider::providers(*drop->mimeData())) {
                if (provider->conformsTo(DropProvider::itemType))
                    providers.append(provider);
            }
        }
        if (wasLit && model && model->timeBlocks().takeBlockDrop(providers, shownDay)) {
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
