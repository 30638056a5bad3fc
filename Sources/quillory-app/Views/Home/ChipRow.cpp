#include "Views/Home/ChipRow.h"

namespace {

// A row's natural size: its hint, never below its minimum.
QSize natural(const QWidget *row)
{
    return row->sizeHint().expandedTo(row->minimumSize());
}

} // namespace

ChipRow::ChipRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chipRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChipRow::setCandidates(const QList<QWidget *> &rows)
{
    qDeleteAll(candidates);
    candidates = rows;
    for (QWidget *row : candidates) {
        row->setParent(this);
        row->resize(natural(row));
    }
    updateGeometry();
    choose();
}

QSize ChipRow::sizeHint() const
{
    // The least named row is all the row asks for; the room it is given beyond that picks
    // a more named one.
    return candidates.isEmpty() ? QSize(0, 0) : natural(candidates.last());
}

QSize ChipRow::minimumSizeHint() const
{
    return sizeHint();
}

void ChipRow::resizeEvent(QResizeEvent *)
{
    choose();
}

void ChipRow::choose()
{
    current = int(candidates.size()) - 1;
    for (int k = 0; k < candidates.size(); ++k) {
        if (natural(candidates.at(k)).width() <= width()) {
            current = k;
            break;
        }
    }
    for (int k = 0; k < candidates.size(); ++k) {
        QWidget *row = candidates.at(k);
        row->setVisible(k == current);
        // Right-aligned, centred on the row's height.
        row->move(width() - row->width(), (height() - row->height()) / 2);
    }
}

#include "moc_ChipRow.cpp"
