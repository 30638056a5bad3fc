#pragma once

#include <QWidget>

class QTimer;

// A small painted progress spinner: twelve spokes, the leading one darkest, turning while it is
// shown (and still when motion is off).
class Spinner final : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(int side = 14, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int side;
    int step = 0;
    QTimer *turn;
};
