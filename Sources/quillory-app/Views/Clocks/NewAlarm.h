#pragma once

#include "Date.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QTimeEdit;

// The editor for a new alarm: its time (the next 07:00 at first), a label and whether it rings
// every day. Return adds, Escape cancels; the caller puts the editor away.
class NewAlarm final : public QWidget {
    Q_OBJECT

public:
    using Add = std::function<void(int hour, int minute, const QString &label, bool daily)>;

    NewAlarm(Date now, Add add, std::function<void()> cancel, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    QTimeEdit *timeField() const { return time; }
    QLineEdit *labelField() const { return label; }
    QAbstractButton *everyDay() const { return daily; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    Add add;
    std::function<void()> cancel;
    QTimeEdit *time;
    QLineEdit *label;
    QAbstractButton *daily;
};
