#include "Views/Home/StatStripView.h"

#include "Views/Home/StatCell.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PanelBack.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A hairline inset 14 at both ends; an invisible one keeps its place.
class Divider final : public QWidget {
public:
    Divider(Qt::Orientation orientation, bool shown, QWidget *parent) : QWidget(parent), orientation(orientation), shown(shown)
    {
        setObjectName(shown ? QStringLiteral("divider") : QStringLiteral("hiddenDivider"));
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!shown)
            return;
        QPainter painter(this);
        const QRect line = orientation == Qt::Horizontal ? rect().adjusted(14, 0, -14, 0) : rect().adjusted(0, 14, 0, -14);
        painter.fillRect(line, Color::withOpacity(Color::primary(palette()), 0.1));
    }

private:
    Qt::Orientation orientation;
    bool shown;
};

// Whether two cuts of the counts place the same counts in the same slots behind the same
// dividers.
bool sameShape(const QList<StatStrip::Row> &a, const QList<StatStrip::Row> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const StatStrip::Row &one, const StatStrip::Row &other) {
        return std::equal(one.cbegin(), one.cend(), other.cbegin(), other.cend(), [](const StatStrip::Slot &x, const StatStrip::Slot &y) {
            return x.divider == y.divider && x.dividerShown == y.dividerShown && x.stat.has_value() == y.stat.has_value() &&
                   (!x.stat || x.stat->id == y.stat->id);
        });
    });
}

} // namespace

StatStripView::StatStripView(const StatStrip::Parts &parts, QWidget *parent) : QWidget(parent), parts(parts), column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("statStrip"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void StatStripView::refresh(int perRow, const TodayCounts &known)
{
    auto strip = std::make_shared<const StatStrip>(parts, perRow, known);
    const QList<StatStrip::Row> rows = strip->rows();
    if (rows == shown)
        return;
    current = strip;
    // The same counts in the same places: the cells show their new values in place.
    if (shown && sameShape(rows, *shown)) {
        shown = rows;
        const QList<StatCell *> cells = findChildren<StatCell *>(Qt::FindDirectChildrenOnly);
        for (const StatStrip::Row &places : rows) {
            for (const StatStrip::Slot &slot : places) {
                if (!slot.stat)
                    continue;
                const auto cell = std::find_if(cells.cbegin(), cells.cend(), [&](const StatCell *each) { return each->stat().id == slot.stat->id; });
                if (cell != cells.cend())
                    (*cell)->setStat(*slot.stat);
            }
        }
        return;
    }
    shown = rows;
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    bool first = true;
    for (const StatStrip::Row &places : rows) {
        if (!first)
            column->addWidget(new Divider(Qt::Horizontal, true, this));
        first = false;
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        for (const StatStrip::Slot &slot : places) {
            if (slot.divider)
                row->addWidget(new Divider(Qt::Vertical, slot.dividerShown, this));
            if (slot.stat) {
                auto *cell = new StatCell(*slot.stat, [this](const StatStrip::Stat &stat) { return current->statMenu(stat); }, this);
                connect(cell, &QAbstractButton::clicked, this, [this, cell] { current->open(cell->stat()); });
                row->addWidget(cell, 1);
            } else {
                auto *filler = new QWidget(this);
                filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
                row->addWidget(filler, 1);
            }
        }
        column->addLayout(row);
    }
}

void StatStripView::paintEvent(QPaintEvent *)
{
    paintPanelBack(*this);
}

#include "moc_StatStripView.cpp"
