#pragma once

#include <QPushButton>

// The small prominent capsule button of the add lines and Ask's cards ("Add", "Ask"): the
// accent colour filled, its label in 12.5-point semibold with 4 points of space at each side.
class ProminentButton final : public QPushButton {
    Q_OBJECT

public:
    explicit ProminentButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;
};
