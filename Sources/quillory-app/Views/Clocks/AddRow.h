#pragma once

#include "Views/Clocks/ClockRow.h"

#include <functional>

// The "add" row at the foot of a clock card: a symbol in an outlined circle, then the label.
class AddRow final : public ClockRow {
    Q_OBJECT

public:
    AddRow(const QString &label, const QString &symbol, std::function<void()> add, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString symbol;
};
