#pragma once

#include <QAbstractButton>

// One place in a list of zones: its title over its detail on the left, its time over its
// offset on the right (either second line left out when empty); the whole rectangle is the
// button, borderless but for a faint fill under the pointer.
class QLabel;

class ZoneRow final : public QAbstractButton {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        bool strong = false;
        QString detail;
        QString clock;
        QString offset;
    };

    ZoneRow(const Texts &texts, QWidget *parent = nullptr);

    // A plain-text label that lets clicks through to the row under it.
    static QLabel *label(const QString &text, qreal pixels, QFont::Weight weight, const QColor &ink, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
