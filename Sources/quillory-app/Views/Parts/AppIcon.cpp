/*
 * Paints an app's picture into the largest centred square of a rectangle. An override wins over
 * the launch arguments in deciding between the drawn mark and the icon from AppIcons; the override
 * sits in one function-local static shared by the getter and the scoped override class.
 */
#include "Views/Parts/AppIcon.h"

#include "Model/BrindleLink.h"
#include "Views/Parts/AppIcons.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Mark.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <QtMath>

namespace {

// Empty means that the launch arguments decide.
std::optional<bool> &overridden()
{
    static std::optional<bool> value;
    return value;
}

QRectF square(const QRectF &rect)
{
    // A 40 by 20 rectangle at the origin gives a side of 20 and a square starting at (10, 0).
    const qreal size = std::min(rect.width(), rect.height());
    return {rect.center().x() - size / 2, rect.center().y() - size / 2, size, size};
}

} // namespace

bool AppIcon::ownMarks()
{
    // Asked before the cached arguments, so an override works even after they have been read.
    if (overridden())
        return *overridden();
    static const bool fromArguments = ownMarksIn(QCoreApplication::arguments());
    return fromArguments;
}

bool AppIcon::ownMarksIn(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--demo")) && arguments.contains(QStringLiteral("--own-marks"));
}

// The old value is saved before the body replaces it, so nested overrides unwind correctly when
// destroyed in reverse order.
AppIcon::OwnMarksOverride::OwnMarksOverride(bool ownMarks) : previous(overridden())
{
    overridden() = ownMarks;
}

AppIcon::OwnMarksOverride::~OwnMarksOverride()
{
    overridden() = previous;
}

void AppIcon::paintPlaceholder(QPainter &painter, const QRectF &rect, const QPalette &palette)
{
    const QRectF area = square(rect);
    QPainterPath path;
    path.addRoundedRect(area, 0.22 * area.width(), 0.22 * area.width());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Color::quaternary(palette));
    painter.restore();
}

void AppIcon::paint(QPainter &painter, const QRectF &rect, const QString &bundleID, const QPalette &palette)
{
    const QRectF area = square(rect);
    if (ownMarks() && bundleID != BrindleLink::macID()) {
        Mark::paint(painter, area, Mark::of(bundleID), palette);
        return;
    }
    const QIcon icon = AppIcons::icon(bundleID);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Rounded up, so a side of 20.5 asks for 21, and at least 1, so an empty square never asks for
    // an empty picture.
    const int side = std::max(1, qCeil(area.width()));
    const QPixmap picture = icon.pixmap(QSize(side, side), ratio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(area, picture, QRectF(picture.rect()));
    painter.restore();
}
