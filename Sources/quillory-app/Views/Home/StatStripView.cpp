#include "Views/Home/StatStripView.h"

#include "Views/Home/StatCell.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PanelBack.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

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

} // namespace

StatStripView::StatStripView(const StatStrip::Parts &parts, QWidget *parent) : QWidget(parent), parts(parts), column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("statStrip"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void StatStripView::refresh(int perRow, const TodayCounts &known)
{
    const StatStrip strip(parts, perRow, known);
    const QList<StatStrip::Row> rows = strip.rows();
    if (rows == shown)
        return;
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
                auto *cell = new StatCell(*slot.stat, [strip, stat = *slot.stat] { return strip.statMenu(stat); }, this);
                connect(cell, &QAbstractButton::clicked, this, [strip, stat = *slot.stat] { strip.open(stat); });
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
