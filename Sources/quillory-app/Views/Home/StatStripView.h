#pragma once

#include "Views/Home/StatStrip.h"

#include <QWidget>

class QVBoxLayout;

// The counts strip drawn: rows of cells on one panel, a divider between rows and before each
// slot but the first, invisible before an empty slot.
class StatStripView final : public QWidget {
    Q_OBJECT

public:
    explicit StatStripView(const StatStrip::Parts &parts, QWidget *parent = nullptr);

    // Draws the counts with at most perRow cells a row, taking those `known` as given; the cells
    // are made again only when what they show changed.
    void refresh(int perRow, const TodayCounts &known = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatStrip::Parts parts;
    QVBoxLayout *column;
    std::optional<QList<StatStrip::Row>> shown;
};
