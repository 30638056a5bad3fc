/*
 * Derives the texts, line limits and tint of one item's card from the item alone, apart from the
 * current date and fallback colour that callers pass in.
 */
#include "Views/Rows/StreamCard.h"

#include "Model/Blanks.h"
#include "Model/When.h"
#include "Views/Parts/Color.h"

#include <QStringList>

namespace StreamCard {

QString title(const Item &item)
{
    return item.title.isEmpty() ? QStringLiteral("Untitled") : item.title;
}

QString time(const Item &item, Date now)
{
    return When::timeOrDay(item.when(), now);
}

QString preview(const Item &item)
{
    // A memo uses its snippet even when it has a body.
    const QString &source = item.body.isEmpty() || item.kind == QLatin1String("memo") ? item.snippet : item.body;
    QStringList pieces;
    for (const QString &line : source.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops empty lines, but a line of blanks survives it and is dropped here
        // after trimming.
        const QString piece = Blanks::trimmed(line);
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    // Compared after trimming, and for the first piece alone: title "Milk" with lines "Milk", "
    // eggs " and "bread" gives "eggs · bread".
    if (!pieces.isEmpty() && pieces.first() == item.title)
        pieces.removeFirst();
    return pieces.join(QStringLiteral(" · "));
}

int titleLines(const Item &item)
{
    return item.files.isEmpty() ? 2 : 1;
}

int previewLines(const Item &item)
{
    return item.files.isEmpty() ? 4 : 1;
}

QColor tint(const Item &item, const QColor &secondary)
{
    if (item.source != Source::stickies)
        return Qt::transparent;
    return Color::withOpacity(Color::fromHex(item.colorHex, secondary), 0.18);
}

} // namespace StreamCard
