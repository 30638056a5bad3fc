/*
 * Reads facts off live cover widgets: it walks the widget tree for possible focus frames, places a
 * button by its ancestors or toolbar items, compares a drawn glyph with a palette colour, and
 * turns sizes and texts into strings. The functions share no state and change nothing on the
 * widgets, so their order doesn't matter.
 */
#include "Checks/CoverLook.h"

#include "Views/Hide/Honeycomb.h"

#include <QAbstractButton>
#include <QImage>
#include <QToolBar>

#include <cmath>
#include <cstdlib>

namespace {

// Edges of a tinted glyph keep the colour; unpremultiplying them may be off by a step or two.
constexpr int tintSlack = 2;
// Fainter pixels are left out of the colour test, so a soft edge can't decide it.
constexpr int solidAlpha = 128;

void collect(const QWidget &widget, QStringList &names)
{
    // The engine's own widgets inside the view take the focus for the page, which draws none.
    if (widget.inherits("QWebEngineView"))
        return;
    if (Honeycomb::drawsFocusFrame(widget))
        names.append(QString::fromLatin1(widget.metaObject()->className()));
    for (const QObject *child : widget.children()) {
        // A child window is skipped with everything under it, because the recursion never enters
        // it.
        if (child->isWidgetType() && !static_cast<const QWidget *>(child)->isWindow())
            collect(*static_cast<const QWidget *>(child), names);
    }
}

bool near(int a, int b)
{
    // The bounds are included: an ink channel of 120 accepts 118 to 122.
    return std::abs(a - b) <= tintSlack;
}

} // namespace

QString CoverLook::size(const QSizeF &size)
{
    return QString::number(qint64(std::trunc(size.width()))) + QLatin1Char('x') + QString::number(qint64(std::trunc(size.height())));
}

QStringList CoverLook::rings(const QWidget &widget)
{
    QStringList names;
    collect(widget, names);
    return names;
}

bool CoverLook::inToolbar(const QWidget &window, const QWidget &button)
{
    for (const QToolBar *bar : window.findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            const QWidget *item = bar->widgetForAction(action);
            // isAncestorOf is false for the widget itself, so the button as a direct item needs
            // its own comparison.
            if (item && (item == &button || item->isAncestorOf(&button)))
                return true;
        }
    }
    return false;
}

bool CoverLook::inTitleBar(const QWidget &button)
{
    for (const QWidget *around = button.parentWidget(); around; around = around->parentWidget()) {
        if (around->objectName() == QLatin1String(Honeycomb::titleBar))
            return true;
        // The window's own name is tested before the walk stops here.
        if (around->isWindow())
            break;
    }
    return false;
}

bool CoverLook::grey(const QAbstractButton &button)
{
    const QImage glyph = button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor ink = button.palette().color(QPalette::PlaceholderText);
    bool drawn = false;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            if (qAlpha(pixel) < solidAlpha)
                continue;
            drawn = true;
            if (!near(qRed(pixel), ink.red()) || !near(qGreen(pixel), ink.green()) || !near(qBlue(pixel), ink.blue()))
                return false;
        }
    }
    // A glyph without one solid pixel, such as an empty icon, is not grey.
    return drawn;
}

QString CoverLook::list(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}
