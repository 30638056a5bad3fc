/*
 * Draws one Books highlight as a clickable block and works out how tall it must be for a width.
 * The height and the drawing share the same fonts, the same wrapped quotation and the same insets,
 * so a change to one has to be made in the other. Mouse presses go through pressedAt, which
 * decides whether a held press turns into a drag of the item or stays a click that opens it.
 */
#include "Views/Home/HighlightBlock.h"

#include "Model/ItemActions.h"
#include "Views/Home/ReadLaterCard.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/TextLines.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The block's own inset in the card, then its label's.
constexpr qreal outerX = 6;
constexpr qreal padX = 10;
constexpr qreal padY = 6;
constexpr qreal iconSide = 20;
constexpr qreal spacing = 10;
constexpr qreal lineGap = 3;
constexpr int mostLines = 2;

// Built once on the first call and kept for the rest of the run, so the returned reference stays
// valid.
const QFont &quoteFont()
{
    static const QFont font = [] {
        QFont serif = pixelFont(13);
        serif.setFamilies({QStringLiteral("serif")});
        serif.setStyleHint(QFont::Serif);
        serif.setItalic(true);
        return serif;
    }();
    return font;
}

QFont sourceFont()
{
    return pixelFont(11.5);
}

// The left edge of the text: 6 + 10 + 20 + 10 = 46.
qreal textLeft()
{
    return outerX + padX + iconSide + spacing;
}

// What is left for text once both sides are taken off: a block 300 wide gives 300 - 46 - 10 - 6 =
// 238. Clamped at 0 for blocks narrower than the insets.
qreal textWidth(qreal width)
{
    return std::max<qreal>(0, width - textLeft() - padX - outerX);
}

} // namespace

HighlightBlock::HighlightBlock(const ItemMenu::Parts &menu, Item highlight, QWidget *parent)
    : QAbstractButton(parent), menu(menu), shown(std::move(highlight))
{
    setObjectName(QStringLiteral("highlight"));
    FocusRing::reach(*this);
    setCursor(Qt::PointingHandCursor);
    // Reads shown, because the highlight parameter has been moved from by now.
    setAccessibleName(shown.title + QStringLiteral(", ") + ReadLaterCard::source(shown));
    // The parameter named menu hides the member inside the constructor, hence this->menu in the
    // lambda.
    connect(this, &QAbstractButton::clicked, this, [this] {
        this->menu.actions.open(shown);
    });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList HighlightBlock::quoteLines(const Item &highlight, qreal width)
{
    // The quotation marks go on before wrapping, so they count toward the lines' width.
    const QString quoted = QStringLiteral("\u201c") + highlight.title + QStringLiteral("\u201d");
    return textLines(quoted, quoteFont(), textWidth(width), mostLines);
}

// The taller of the icon and the text, plus padY above and below. It is rounded up to a whole
// number, so the cast to int in heightForWidth cuts nothing off.
qreal HighlightBlock::heightAt(const Item &highlight, qreal width)
{
    const qreal quote = qreal(quoteLines(highlight, width).size()) * QFontMetricsF(quoteFont()).height();
    const qreal texts = quote + lineGap + QFontMetricsF(sourceFont()).height();
    return std::ceil(std::max(iconSide, texts) + 2 * padY);
}

// The proposed height is ignored: the width alone decides how the quotation wraps. Without a width
// the hint's 300 is used.
QSizeF HighlightBlock::measure(std::optional<qreal> width, std::optional<qreal>) const
{
    const qreal w = width.value_or(sizeHint().width());
    return {w, heightAt(shown, w)};
}

int HighlightBlock::heightForWidth(int width) const
{
    return int(heightAt(shown, width));
}

QSize HighlightBlock::sizeHint() const
{
    return {300, heightForWidth(300)};
}

void HighlightBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AppIcon::paint(painter, QRectF(outerX + padX, padY, iconSide, iconSide), bundleID(Source::books), palette());
    const qreal left = textLeft();
    const qreal w = textWidth(width());
    // The text starts at the icon's top and runs down as heightAt adds it up: the quotation's
    // lines, lineGap, then the source line.
    qreal y = padY;
    painter.setPen(Color::primary(palette()));
    painter.setFont(quoteFont());
    const qreal quoteLine = QFontMetricsF(quoteFont()).height();
    for (const QString &line : quoteLines(shown, width())) {
        painter.drawText(QRectF(left, y, w, quoteLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += quoteLine;
    }
    y += lineGap;
    const QFont small = sourceFont();
    painter.setFont(small);
    painter.setPen(Color::secondary(palette()));
    const QString source = QFontMetricsF(small).elidedText(ReadLaterCard::source(shown), Qt::ElideRight, w);
    painter.drawText(QRectF(left, y, w, QFontMetricsF(small).height()), Qt::AlignLeft | Qt::AlignVCenter, source);
    FocusRing::paint(painter, *this, QRectF(rect()).adjusted(outerX, 0, -outerX, 0), 8);
}

void HighlightBlock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void HighlightBlock::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedAt && DragStart::reached(*event, *pressedAt)) {
        // Cleared before the drag starts, so one press starts at most one drag.
        pressedAt.reset();
        // A drag is no click.
        setDown(false);
        ItemDragChip::drag(*this, shown);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void HighlightBlock::contextMenuEvent(QContextMenuEvent *event)
{
    ItemMenu(menu, shown).popup(this, event->globalPos());
}

#include "moc_HighlightBlock.cpp"
