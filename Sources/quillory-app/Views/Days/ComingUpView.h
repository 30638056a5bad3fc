#pragma once

#include "Views/Rows/ListPage.h"

#include <QPointer>

class AppModel;
class DayDrop;

// The Coming up page: a heading and a panel of rows for each day from the day after tomorrow on
// that has events or reminders, one line for each run of empty days, and the way to the Calendar
// page when more events lie further out, drawn from a new ComingUpPage each time something it
// reads changes. Each day's heading and rows, and each single empty day, take time blocks for
// that day.
class ComingUpView final : public ListPage {
    Q_OBJECT

public:
    explicit ComingUpView(AppModel &model, QWidget *parent = nullptr);

    DayDrop &drops() const { return *days; }

private:
    void refresh();

    QPointer<AppModel> model;
    DayDrop *days;
};
