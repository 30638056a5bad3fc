#pragma once

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>

// The small grey caption above a group of rows.
class SectionLabel : public QWidget {
    Q_OBJECT
public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return caption; }
    void setText(const QString &text);

    // Medium weight, 12 pixels; drawn in the secondary colour.
    static QFont font();
    static void paint(QPainter &painter, const QRectF &rect, const QString &text, const QPalette &palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption;
};
