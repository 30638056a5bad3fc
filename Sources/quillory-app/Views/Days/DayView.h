#pragma once

#include "Views/Days/DayPage.h"
#include "Views/Rows/ListPage.h"
#include "Views/Rows/RowParts.h"

#include <QPointer>

class ModelChanges;
class QBoxLayout;
class TimeBlocks;

// The Today or Tomorrow page: the next-event card, the schedule beside the due list (above it
// when the page is too narrow for 440 + 20 + 330), and today's activity, drawn from a new
// DayPage each time something it reads changes. The schedule takes time blocks for its day.
class DayView final : public ListPage {
    Q_OBJECT

public:
    struct Parts {
        DayPage::Parts page;
        ModelChanges &changes;
        TimeBlocks &blocks;
    };

    DayView(const RowParts &rows, const Parts &parts, int offset, QWidget *parent = nullptr);

    // Whether the schedule and the due list stand side by side now.
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    ListRow card(const DayPage &page) const;
    ListRow sections(const DayPage &page);
    // Today's activity: its heading, then its lines as rows of the page's list.
    QList<ListRow> activity(const DayPage &page) const;
    // Sets the sections' direction for the list's column width; yes when it changed.
    bool arrange();

    RowParts rowParts;
    DayPage::Parts pageParts;
    TimeBlocks &blocks;
    int offset;
    // Where the schedule and the due list are laid out, while they are shown.
    QPointer<QWidget> pair;
};
