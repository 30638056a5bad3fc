/*
 * Paints one grid cell as an item, stack or due card, whichever the cell holds. Each card goes
 * down in the same order: panel fill, content, then border. In a line with trailing text, that
 * text is drawn first because its measured width decides how much room the leading part gets. Text
 * runs down from the top, each block starting below the one before, while file dots and the
 * stack's footer are placed from the bottom edge, so the two can meet in a card that is too short.
 * The helpers change font, pen and brush freely, relying on paint() to restore them.
 */
#include "Views/Rows/CardPainter.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FileDots.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SourceBadge.h"
#include "Views/Parts/TextLines.h"
#include "Views/Rows/StackCard.h"
#include "Views/Rows/StreamCard.h"

#include <QPainterPath>

namespace {

constexpr qreal radius = 14;
constexpr qreal inset = 14;
constexpr qreal fileDotSide = 34;

// The pinned and the system fonts here draw their digits at one width already.
QFont timeFont(qreal size)
{
    return pixelFont(size);
}

// Lines of text from `top` down; answers the bottom of the last.
qreal drawLines(QPainter &painter, const QRectF &content, qreal top, const QStringList &lines, const QFont &font, const QColor &color,
                qreal gap = 0)
{
    // The lines must already be broken and shortened to the width, because nothing here wraps or
    // elides them.
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    for (const QString &line : lines) {
        painter.drawText(QRectF(content.left(), top, content.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        top += metrics.height() + gap;
    }
    return top - gap;
}

// A line's trailing text, right-aligned; answers its width.
qreal drawTrail(QPainter &painter, const QRectF &line, const QString &text, const QFont &font, const QColor &color)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // This is the text's full width even when it is wider than the line, which is why callers hold
    // the room left over at zero or more.
    return QFontMetricsF(font).horizontalAdvance(text);
}

void paintItem(QPainter &painter, const QRectF &rect, const Item &item, Date now, CardPainter::State state, const QPalette &palette,
               FileThumbStore &pictures)
{
    const QColor tint = StreamCard::tint(item, Color::secondary(palette));
    // The tint goes down before the panel's fill; a fully transparent one is skipped.
    if (tint.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        painter.fillPath(path, tint);
    }
    const bool lit = state.selected || state.hover;
    Panel::paintFill(painter, rect, radius, lit, palette);

    const QRectF content = rect.adjusted(inset, inset, -inset, -inset);
    const QFont time = timeFont(11);
    const QSizeF badge = SourceBadge::measure(item, 16);
    const QRectF header(content.left(), content.top(), content.width(), badge.height());
    const qreal timeWidth = drawTrail(painter, header, StreamCard::time(item, now), time, Color::tertiary(palette));
    painter.save();
    // The badge is clipped, not elided, where it would run into the time. A header 200 wide with a
    // time of 40 leaves it 156, counting the space of 4. The save and restore around it keep the
    // clip off the title and preview.
    painter.setClipRect(QRectF(header.left(), header.top(), std::max<qreal>(0, header.width() - timeWidth - 4), header.height()));
    SourceBadge::paint(painter, header.topLeft(), item, 16, palette);
    painter.restore();

    const QFont titleFont = pixelFont(14.5, QFont::DemiBold);
    qreal top = header.bottom() + 7;
    // The title's real bottom comes back here, so a title of fewer lines pulls the preview up with
    // it.
    top = drawLines(painter, content, top, textLines(StreamCard::title(item), titleFont, content.width(), StreamCard::titleLines(item)),
                    titleFont, Color::primary(palette));
    const QString preview = StreamCard::preview(item);
    if (!preview.isEmpty()) {
        const QFont previewFont = pixelFont(12.5);
        drawLines(painter, content, top + 7, textLines(preview, previewFont, content.width(), StreamCard::previewLines(item)), previewFont,
                  Color::secondary(palette));
    }
    // An item with files keeps the bottom of the content for its file dots; the title and
    // preview above give way to them.
    if (!item.files.isEmpty()) {
        const QSizeF dots = FileDots::size(item.files, fileDotSide);
        FileDots::paint(painter, QPointF(content.left(), content.bottom() - dots.height()), item.files, fileDotSide, pictures, palette);
    }
    // After the fill and content, so neither covers the edge.
    Panel::paintBorder(painter, rect, radius, lit, palette);
}

// Two sheets under the card's bottom edge, each 5 tall and 9 narrower on each side.
void paintPeek(QPainter &painter, const QRectF &card, bool lit, const QPalette &palette)
{
    for (int sheet = 1; sheet <= 2; ++sheet) {
        // The shift down equals the sheet's number times 5, so the second sheet ends 10 below the
        // card. That is CardPainter::peekDepth, which must change along with these numbers.
        const QRectF whole = card.adjusted(9.0 * sheet, 5.0 * sheet, -9.0 * sheet, 5.0 * sheet);
        painter.save();
        // Only the strip that sticks out is painted, as the sheet's colours are translucent and
        // the rest would show through. For a card whose bottom is at 200, the first sheet's strip
        // runs from 200 to 206, the extra 1 leaving room for the outline.
        painter.setClipRect(QRectF(whole.left() - 1, whole.bottom() - 5, whole.width() + 2, 5 + 1));
        QPainterPath path;
        // Half a pixel inwards, so the outline of width 1 stays within the sheet's bounds.
        path.addRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, Color::withOpacity(Color::primary(palette), lit ? 0.06 : 0.035));
        painter.setPen(QPen(Color::withOpacity(Color::primary(palette), 0.07), 1));
        painter.drawPath(path);
        painter.restore();
    }
}

void paintStack(QPainter &painter, const QRectF &rect, const ItemStack &stack, Date now, CardPainter::State state, const QPalette &palette)
{
    // Only hover lights a stack; the selected state is not used here.
    paintPeek(painter, rect, state.hover, palette);
    Panel::paintFill(painter, rect, radius, state.hover, palette);
    const QRectF content = rect.adjusted(inset, inset, -inset, -inset);

    const QFont appFont = pixelFont(11.5, QFont::Medium);
    // At least as tall as the icon, which is centred on this line, so a small font does not let it
    // stick out.
    const QRectF header(content.left(), content.top(), content.width(), std::max<qreal>(16, QFontMetricsF(appFont).height()));
    const qreal dateWidth = drawTrail(painter, header, StackCard::dateWord(stack, now), timeFont(11), Color::tertiary(palette));
    AppIcon::paint(painter, QRectF(header.left(), header.center().y() - 8, 16, 16), bundleID(stack.source), palette);
    painter.setFont(appFont);
    painter.setPen(Color::secondary(palette));
    // The 22 is the icon's 16 and a space of 6. With a header of 200 and a date of 50, the name
    // gets 124.
    const qreal nameWidth = std::max<qreal>(0, header.width() - 22 - dateWidth - 4);
    painter.drawText(QRectF(header.left() + 22, header.top(), nameWidth, header.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(appFont).elidedText(appName(stack.source), Qt::ElideRight, nameWidth));

    const QFont labelFont = pixelFont(14.5, QFont::DemiBold);
    qreal top = drawLines(painter, content, header.bottom() + 7, textLines(stack.label(), labelFont, content.width(), 1), labelFont,
                          Color::primary(palette));
    const QFont titleFont = pixelFont(12.5);
    QStringList titles;
    for (const QString &title : StackCard::titles(stack))
        titles.append(textLines(title, titleFont, content.width(), 1).first());
    drawLines(painter, content, top + 7, titles, titleFont, Color::secondary(palette), 3);

    const QFont footerFont = pixelFont(11.5, QFont::Medium);
    const QFontMetricsF footerMetrics(footerFont);
    const QRectF footer(content.left(), content.bottom() - footerMetrics.height(), content.width(), footerMetrics.height());
    const QString text = StackCard::footer(stack);
    painter.setFont(footerFont);
    painter.setPen(Color::accent(palette));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    const qreal chevron = 9;
    // The symbol is asked for at the device's pixel ratio and drawn into a square of 9, which
    // keeps it sharp. The empty source rectangle stands for the whole pixmap.
    painter.drawPixmap(QRectF(footer.left() + footerMetrics.horizontalAdvance(text) + 4, footer.center().y() - chevron / 2, chevron, chevron),
                       Symbols::pixmap(QStringLiteral("chevron.down"), int(chevron), Color::accent(palette), painter.device()->devicePixelRatioF()),
                       QRectF());
    Panel::paintBorder(painter, rect, radius, state.hover, palette);
}

// Takes no state, so this card looks the same under the pointer.
void paintDue(QPainter &painter, const QRectF &rect, const Stream::DueCard &due, const QPalette &palette)
{
    Panel::paintFill(painter, rect, radius, false, palette);
    const QRectF content = rect.adjusted(inset, inset, -inset, -inset);
    const QFont labelFont = pixelFont(11.5, QFont::Medium);
    const QRectF header(content.left(), content.top(), content.width(), std::max<qreal>(16, QFontMetricsF(labelFont).height()));
    drawTrail(painter, header, due.countText(), timeFont(11.5), Color::tertiary(palette));
    AppIcon::paint(painter, QRectF(header.left(), header.center().y() - 8, 16, 16), bundleID(Source::reminders), palette);
    painter.setFont(labelFont);
    painter.setPen(Color::secondary(palette));
    painter.drawText(header.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Stream::DueCard::label());

    qreal top = header.bottom() + 8;
    const QFont rowFont = pixelFont(13);
    const QFontMetricsF rowMetrics(rowFont);
    // One line stands in for the rows; the border has to be painted here too, because this path
    // returns early.
    if (const std::optional<QString> none = due.nothingDue()) {
        drawLines(painter, content, top, {*none}, rowFont, Color::secondary(palette));
        Panel::paintBorder(painter, rect, radius, false, palette);
        return;
    }
    const QFont dueFont = timeFont(11);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Stream::DueCard::Row &row : due.rows) {
        const QRectF line(content.left(), top, content.width(), rowMetrics.height());
        const QColor mark = row.overdue ? Color::red() : Color::withOpacity(Color::secondary(palette), 0.6);
        painter.setPen(QPen(mark, 1.3));
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the circle is drawn 10.7 wide and moved in by 0.65, half
        // the pen. Its outer edge then measures 12.
        painter.drawEllipse(QRectF(line.left() + 0.65, line.center().y() - 6 + 0.65, 12 - 1.3, 12 - 1.3));
        const qreal dueWidth = drawTrail(painter, line, row.due, dueFont, row.overdue ? Color::red() : Color::tertiary(palette));
        // The title starts 19 in, past the circle's 12 and a space of 7. A line of 200 with a due
        // text of 40 leaves it 137.
        const qreal titleWidth = std::max<qreal>(0, line.width() - 19 - dueWidth - 4);
        painter.setFont(rowFont);
        painter.setPen(Color::primary(palette));
        painter.drawText(QRectF(line.left() + 19, line.top(), titleWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         rowMetrics.elidedText(row.title, Qt::ElideRight, titleWidth));
        // Nothing here stops at the card's bottom; DueCard::make() keeps the rows to shownRows.
        top = line.bottom() + 8;
    }
    Panel::paintBorder(painter, rect, radius, false, palette);
}

} // namespace

namespace CardPainter {

void paint(QPainter &painter, const QRectF &rect, const GridCell &cell, Date now, State state, const QPalette &palette,
           FileThumbStore &pictures)
{
    // Keeps one cell's pens, fonts and hints from reaching the next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A cell that holds none of the three is left unpainted.
    if (const Item *item = cell.item())
        paintItem(painter, rect, *item, now, state, palette, pictures);
    else if (const ItemStack *stack = cell.stack())
        paintStack(painter, rect, *stack, now, state, palette);
    else if (const Stream::DueCard *due = cell.due())
        paintDue(painter, rect, *due, palette);
    painter.restore();
}

} // namespace CardPainter
