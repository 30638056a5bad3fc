#pragma once

#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// An app's icon by bundle identifier, painted into a square: the app's own icon, else its drawn
// mark (AppIcons::icon). In the demo's own-marks mode every app but the maker's music app is
// drawn as its mark instead.
namespace AppIcon {

// True when the launch arguments hold both "--demo" and "--own-marks"; read once per run.
bool ownMarks();
// Whether these arguments ask for own marks: both switches, whole, anywhere, in any order.
bool ownMarksIn(const QStringList &arguments);

// Sets ownMarks for as long as it lives, for tests.
class OwnMarksOverride {
public:
    explicit OwnMarksOverride(bool ownMarks);
    ~OwnMarksOverride();
    OwnMarksOverride(const OwnMarksOverride &) = delete;
    OwnMarksOverride &operator=(const OwnMarksOverride &) = delete;

private:
    std::optional<bool> previous;
};

// Paints the icon of bundleID to fill the square of `rect` (its smaller side, centred).
void paint(QPainter &painter, const QRectF &rect, const QString &bundleID, const QPalette &palette);
// The faint rounded square that stands for a picture that cannot be read.
void paintPlaceholder(QPainter &painter, const QRectF &rect, const QPalette &palette);

} // namespace AppIcon
