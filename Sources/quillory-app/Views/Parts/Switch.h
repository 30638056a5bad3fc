#pragma once

#include <QAbstractButton>

// A small switch-style toggle: a green pill with a knob while on, a grey one while off. Its
// accessible name is the label of the row it sits in, which the row sets.
class Switch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
