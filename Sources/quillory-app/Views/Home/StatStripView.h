#pragma once

#include "Views/Home/StatStrip.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

// The counts strip drawn: rows of cells on one panel, a divider between rows and before each
// slot but the first, invisible before an empty slot.
class StatStripView final : public QWidget {
    Q_OBJECT

public:
    explicit StatStripView(const StatStrip::Parts &parts, QWidget *parent = nullptr);

    // Draws the counts with at most perRow cells a row, taking those `known` as given: the cells
    // show new values in place, and are made again only when the counts or their places change.
    void refresh(int perRow, const TodayCounts &known = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatStrip::Parts parts;
    QVBoxLayout *column;
    std::optional<QList<StatStrip::Row>> shown;
    // The counts as last read, which the cells' clicks and menus act on.
    std::shared_ptr<const StatStrip> current;
};
