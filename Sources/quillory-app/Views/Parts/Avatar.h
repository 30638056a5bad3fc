#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QWidget>

// The circular initial of a person: the first letter of the name in white on a colour that a
// fixed hash of the name picks, so a name has the same colour in every list and on every run.
class Avatar : public QWidget {
    Q_OBJECT
public:
    // `size` is the circle's diameter in logical pixels.
    Avatar(const QString &name, int size, QWidget *parent = nullptr);

    // The place of the name's colour in the palette, 0 to 7: a hash over the name's Unicode
    // scalars, so it never changes between runs.
    static int colorIndex(const QString &name);
    // The palette colour of the name at 85 % opacity.
    static QColor color(const QString &name);
    // The first user-perceived character of the name in full upper case; empty for an empty name.
    static QString letter(const QString &name);

    // The circle of the name filling `frame`, for painted rows.
    static void paint(QPainter &painter, const QRectF &frame, const QString &name, QFont font);

    QString name() const { return shownName; }
    void setName(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownName;
    int diameter;
};
