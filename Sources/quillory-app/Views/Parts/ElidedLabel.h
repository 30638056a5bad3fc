#pragma once

#include <QLabel>

// A label of one line that fits the width it is given: it first sets its text smaller, down to
// a floor, then cuts it with an ellipsis. A cut text shows whole as the label's tooltip; an
// uncut one leaves the tooltip to the label's surroundings. The label's text, and so its
// accessible name, stays whole.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    // `smallest`: the least share of its font's size the text may shrink to before it is cut.
    explicit ElidedLabel(qreal smallest = 1.0, QWidget *parent = nullptr);

    // The text as it is drawn at the label's present width, and the font it is drawn in.
    QString shownText() const;
    QFont shownFont() const;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Fit {
        QFont font;
        QString text;
    };
    Fit fit() const;

    qreal smallest;
};
