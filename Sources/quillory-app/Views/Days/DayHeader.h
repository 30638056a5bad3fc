#pragma once

#include "Date.h"

#include <QWidget>

// The heading of one day: "Today", "Tomorrow" or the weekday's full name at 15 semibold, then
// the month and day at 13 in the secondary colour, on one baseline.
class DayHeader final : public QWidget {
    Q_OBJECT

public:
    DayHeader(Date day, int offset, QWidget *parent = nullptr);

    // The day word: by the offset for today and tomorrow, else the weekday in the display zone.
    static QString word(Date day, int offset);
    static QString date(Date day);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString dayWord;
    QString dayDate;
};
