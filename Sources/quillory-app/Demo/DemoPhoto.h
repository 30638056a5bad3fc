#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>

class QPainter;

// A placeholder photograph drawn for any name: a sky gradient, a sun and two hills whose size,
// colours and sun position follow from a hash of the name, so a name always gets the same
// picture. Nothing is drawn until the photo is painted.
class DemoPhoto {
public:
    // The photo of the name, made once and kept for the life of the process: the same object
    // for the same name. Main thread only.
    static const DemoPhoto &image(const QString &name);

    // The 31-bit code the look is chosen by: a 64-bit FNV-style hash over the name's Unicode
    // scalar values from a fixed seed, then mixed.
    static std::uint32_t code(const QString &name);

    // In points.
    QSize size() const { return pointSize; }
    int palette() const { return paletteIndex; }
    // Which of six places across the sky the sun stands at, 0 to 5 from the left.
    int sun() const { return sunPlace; }

    // Draws the photo to fill the rectangle.
    void paint(QPainter &painter, const QRectF &rect) const;
    // The photo at its size, one pixel per point.
    QImage render() const;

private:
    explicit DemoPhoto(std::uint32_t code);

    QSize pointSize;
    int paletteIndex = 0;
    int sunPlace = 0;
};
