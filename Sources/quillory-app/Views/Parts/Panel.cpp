#include "Views/Parts/Panel.h"

#include "Views/Parts/Color.h"

#include <QPainterPath>
#include <QVBoxLayout>

namespace {

float fillOpacity(bool lit)
{
    return lit ? 0.085f : 0.045f;
}

float lineOpacity(bool lit)
{
    return lit ? 0.16f : 0.08f;
}

QColor primaryAt(const QPalette &palette, float opacity)
{
    return Color::withOpacity(Color::primary(palette), opacity);
}

// The border is a child above the content, so it is drawn over it; clicks go through it.
class Border final : public QWidget {
public:
    explicit Border(Panel *panel) : QWidget(panel), panel(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Panel::paintBorder(painter, QRectF(rect()), panel->radius(), panel->lit(), palette());
    }

private:
    Panel *panel;
};

} // namespace

Panel::Panel(QWidget *content, qreal radius, bool lit, QWidget *parent)
    : QWidget(parent), cornerRadius(radius), isLit(lit)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
    border = new Border(this);
    border->raise();
}

void Panel::setLit(bool lit)
{
    if (isLit == lit)
        return;
    isLit = lit;
    update();
    border->update();
}

void Panel::paintFill(QPainter &painter, const QRectF &rect, qreal radius, bool lit, const QPalette &palette)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, primaryAt(palette, fillOpacity(lit)));
    painter.restore();
}

void Panel::paintBorder(QPainter &painter, const QRectF &rect, qreal radius, bool lit, const QPalette &palette)
{
    // A 1-point line on the inside edge: the path runs half a line inside the shape.
    const QRectF inset = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal insetRadius = std::max<qreal>(0, radius - 0.5);
    QPainterPath path;
    path.addRoundedRect(inset, insetRadius, insetRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(primaryAt(palette, lineOpacity(lit)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFill(painter, QRectF(rect()), cornerRadius, isLit, palette());
}

void Panel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    border->setGeometry(rect());
    border->raise();
}

#include "moc_Panel.cpp"
