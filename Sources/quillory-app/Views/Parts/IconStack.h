#pragma once

#include <QStringList>
#include <QWidget>

// Overlapping app icons, the first on top: at most three, each after the first shadowed a
// little, neighbours overlapping by 0.4 of an icon.
class IconStack final : public QWidget {
    Q_OBJECT

public:
    IconStack(QStringList ids, qreal size, QWidget *parent = nullptr);

    const QStringList &ids() const { return shown; }
    QSize sizeHint() const override;
    // The icons drawn into the square-high strip starting at `origin`.
    static void paint(QPainter &painter, QPointF origin, const QStringList &ids, qreal size, const QPalette &palette);
    static qreal width(qsizetype count, qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList shown;
    qreal edge;
};
