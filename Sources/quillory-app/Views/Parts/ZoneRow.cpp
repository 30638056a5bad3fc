/*
 * Draws one zone as a button made of labels in two columns. The labels let the mouse through, so
 * hover and clicks belong to the row, and paintEvent() only adds the fill behind them.
 */
#include "Views/Parts/ZoneRow.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

QLabel *ZoneRow::label(const QString &text, qreal pixels, QFont::Weight weight, const QColor &ink, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    // Plain text keeps Qt from reading markup in a text, such as a typed query repeated in the
    // picker's note.
    made->setTextFormat(Qt::PlainText);
    made->setFont(pixelFont(pixels, weight, made->font()));
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, ink);
    made->setPalette(palette);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

ZoneRow::ZoneRow(const Texts &texts, QWidget *parent) : QAbstractButton(parent)
{
    // paintEvent() does not draw this text; the title is seen through its label. It stays readable
    // through text().
    setText(texts.title);
    setCursor(Qt::PointingHandCursor);
    const QPalette colors = parent ? parent->palette() : palette();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 6, 14, 6);
    layout->setSpacing(10);

    auto *left = new QVBoxLayout;
    left->setSpacing(1);
    left->addWidget(label(texts.title, 13, texts.strong ? QFont::Medium : QFont::Normal, Color::primary(colors), this));
    if (!texts.detail.isEmpty())
        left->addWidget(label(texts.detail, 11, QFont::Normal, Color::secondary(colors), this));
    layout->addLayout(left);
    layout->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setSpacing(1);
    QLabel *clock = label(texts.clock, 12.5, QFont::Normal, Color::primary(colors), this);
    clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(clock);
    if (!texts.offset.isEmpty()) {
        QLabel *offset = label(texts.offset, 10.5, QFont::Normal, Color::tertiary(colors), this);
        offset->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->addWidget(offset);
    }
    layout->addLayout(right);
}

void ZoneRow::paintEvent(QPaintEvent *)
{
    // An idle row paints nothing, so the parent's background shows through. A row held down keeps
    // its fill.
    if (!underMouse() && !isDown())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Color::quaternary(palette()));
}

void ZoneRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The fill depends on underMouse(), so entering and leaving each ask for a repaint.
    update();
}

void ZoneRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

#include "moc_ZoneRow.cpp"
