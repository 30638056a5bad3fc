#pragma once

#include <QWidget>

// The line of the current time between a day's events: the time in red in the width of the
// "All day" box, a red dot, and a red rule over the rest of the row.
class NowLine final : public QWidget {
    Q_OBJECT

public:
    explicit NowLine(QString time, QWidget *parent = nullptr);

    const QString &time() const { return text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text;
};
