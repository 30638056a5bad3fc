/*
 * Makes colours from hex texts and palettes, and keeps a widget's text in a chosen one. The
 * fainter label colours are the primary one with less alpha. ink gives a widget a single Ink
 * object, both its child and its event filter, which works the colour out again from the
 * application's palette at each palette change.
 */
#include "Views/Parts/Color.h"

#include "Text.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <charconv>

QColor Color::fromHex(const std::optional<QString> &hex, const QColor &fallback)
{
    if (!hex || Text::length(*hex) != 7)
        return fallback;
    // sliced counts UTF-16 units, and the first character may take more than one, so its own
    // length is cut off.
    const QString digits = hex->sliced(Text::prefix(*hex, 1).size());
    // Six characters remain; only ASCII digits, letters and the sign can read as a number.
    QByteArray ascii;
    for (const QChar c : digits) {
        if (c.unicode() > 0x7f)
            return fallback;
        ascii += char(c.unicode());
    }
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // from_chars would take a sign of its own; a second one is not a number.
    if (begin == end || *begin == '+' || *begin == '-')
        return fallback;
    quint64 magnitude = 0;
    // The number must use up the whole text: "12345g" stops at the g and "0x12ab" at the x, and
    // both give the fallback.
    const auto [stop, error] = std::from_chars(begin, end, magnitude, 16);
    if (error != std::errc() || stop != end)
        return fallback;
    // Unsigned arithmetic wraps, so "#-00001" becomes a number with all bits set, and its low
    // three bytes give white.
    const quint64 value = negative ? ~magnitude + 1 : magnitude;
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

QColor Color::primary(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::WindowText);
}

QColor Color::secondary(const QPalette &palette)
{
    return withOpacity(primary(palette), 0.55f);
}

QColor Color::tertiary(const QPalette &palette)
{
    return withOpacity(primary(palette), 0.3f);
}

QColor Color::quaternary(const QPalette &palette)
{
    return withOpacity(primary(palette), 0.16f);
}

QColor Color::accent(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor Color::orange()
{
    return QColor(0xFF, 0x95, 0x00);
}

QColor Color::yellow()
{
    return QColor(0xFF, 0xCC, 0x00);
}

QColor Color::green()
{
    return QColor(0x34, 0xC7, 0x59);
}

QColor Color::red()
{
    return QColor(0xFF, 0x3B, 0x30);
}

QColor Color::withOpacity(QColor color, qreal opacity)
{
    // Multiplies rather than replaces: a colour already at 0.5 given 0.5 ends at 0.25.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

namespace {

// Sets the text colour again when the application's palette changes.
class Ink final : public QObject {
public:
    Ink(QWidget &widget, QColor (*from)(const QPalette &)) : QObject(&widget), from(from)
    {
        setObjectName(name());
        widget.installEventFilter(this);
    }

    // Ink has no Q_OBJECT, so findChild cannot look for it by type and goes by this name. No other
    // direct child of an inked widget may carry it, because ink casts what it finds.
    static QString name() { return QStringLiteral("colorInk"); }
    void setFrom(QColor (*to)(const QPalette &)) { from = to; }

    void apply(QWidget &widget) const
    {
        // Reads the application's palette, not the widget's, which already holds the ink. Working
        // from the latter would fade a secondary colour from 0.55 to about 0.30 on the next
        // change.
        const QColor color = from(QApplication::palette(&widget));
        // Setting the palette sends a change of its own: only a new colour is set.
        if (widget.palette().color(QPalette::WindowText) == color && widget.palette().isBrushSet(QPalette::Active, QPalette::WindowText))
            return;
        // Starting from the widget's own palette keeps its other roles as they are.
        QPalette palette = widget.palette();
        palette.setColor(QPalette::WindowText, color);
        widget.setPalette(palette);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
            apply(*static_cast<QWidget *>(watched));
        // The widget must still handle the change itself, so the event is never held back.
        return false;
    }

private:
    QColor (*from)(const QPalette &);
};

} // namespace

void Color::ink(QWidget &widget, QColor (*from)(const QPalette &))
{
    // A widget keeps one ink: a later call changes its colour.
    if (auto *ink = static_cast<Ink *>(widget.findChild<QObject *>(Ink::name(), Qt::FindDirectChildrenOnly))) {
        ink->setFrom(from);
        ink->apply(widget);
        return;
    }
    (new Ink(widget, from))->apply(widget);
}
