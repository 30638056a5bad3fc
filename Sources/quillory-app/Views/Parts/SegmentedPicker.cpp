/*
 * Builds a row of checkable buttons in an exclusive group, each button's id being its place in the
 * row. A click leaves through the group's idClicked as chose, while setSegments checks a button in
 * code, which idClicked does not report. The group holds the choice; the stored labels serve to
 * tell whether the buttons must be built anew. Each segment keeps its outline and its shortened
 * label between paints.
 */
#include "Views/Parts/SegmentedPicker.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal radius = 6;

// One segment: its label centred, the chosen one on an accent fill; hairlines part the others.
class Segment final : public QAbstractButton {
public:
    Segment(const QString &label, bool first, bool last, QWidget *parent) : QAbstractButton(parent), first(first), last(last)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(pixelFont(12, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {12 + metrics.horizontalAdvance(text()) + 12, 4 + metrics.height() + 4};
    }
    // Half the wanted width is the least a layout may give; paintEvent elides the label to fit.
    QSize minimumSizeHint() const override { return {sizeHint().width() / 2, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath &shape = this->shape(box);
        const QColor ink = Color::primary(palette());
        painter.fillPath(shape, Color::withOpacity(ink, 0.06));
        if (isChecked()) {
            painter.fillPath(shape, Color::withOpacity(Color::accent(palette()), 0.85));
        } else if (!last) {
            painter.setPen(QPen(Color::withOpacity(ink, 0.15), 1));
            painter.drawLine(QPointF(box.right(), box.top() + 4), QPointF(box.right(), box.bottom() - 4));
        }
        painter.setPen(isChecked() ? QColor(Qt::white) : ink);
        // The label keeps 4 pixels free at each side; the lower bound of 0 holds for a segment
        // narrower than 8.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, label(std::max(0, width() - 8)));
    }

private:
    // Only the outer ends are rounded; the inner edges meet the next segment. Joining the two
    // shapes is costly, so it is done again only for a new size.
    const QPainterPath &shape(const QRectF &box)
    {
        if (box != shapeBox) {
            QPainterPath rounded;
            rounded.addRoundedRect(box, radius, radius);
            QPainterPath square;
            // The square leaves out 6 pixels at a rounded end and covers the corners elsewhere. A
            // middle segment thus becomes a plain box, the first one stays round at the left, and
            // a single segment, both first and last, stays round at both ends.
            square.addRect(box.adjusted(first ? radius : 0, 0, last ? -radius : 0, 0));
            shaped = rounded.united(square);
            shapeBox = box;
        }
        return shaped;
    }

    // The label cut short to the width, worked out again only for a new width, text or font.
    const QString &label(int width)
    {
        if (width != labelWidth || text() != labelText || font() != labelFont) {
            labelText = text();
            labelWidth = width;
            labelFont = font();
            elided = fontMetrics().elidedText(labelText, Qt::ElideRight, width);
        }
        return elided;
    }

    bool first;
    bool last;
    QRectF shapeBox;
    QPainterPath shaped;
    QString labelText;
    // No real width is -1, so the first call works the label out.
    int labelWidth = -1;
    QFont labelFont;
    QString elided;
};

} // namespace

SegmentedPicker::SegmentedPicker(QWidget *parent) : QWidget(parent), group(new QButtonGroup(this))
{
    group->setExclusive(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(group, &QButtonGroup::idClicked, this, &SegmentedPicker::chose);
}

void SegmentedPicker::setSegments(const QStringList &labels, int chosen)
{
    if (labels != shown) {
        shown = labels;
        // The group answers a copy of its list, so buttons can be removed while walking it.
        // Deleting a button also takes it out of the layout.
        for (QAbstractButton *button : group->buttons()) {
            group->removeButton(button);
            delete button;
        }
        for (int at = 0; at < labels.size(); ++at) {
            auto *button = new Segment(labels.at(at), at == 0, at == labels.size() - 1, this);
            group->addButton(button, at);
            layout()->addWidget(button);
        }
    }
    // A place without a button leaves the choice as it stands. Otherwise the exclusive group
    // unchecks the former one by itself.
    if (QAbstractButton *button = group->button(chosen))
        button->setChecked(true);
}

int SegmentedPicker::chosen() const
{
    // This is -1 while no segment is checked, as before the first setSegments.
    return group->checkedId();
}

QAbstractButton *SegmentedPicker::segment(int at) const
{
    return group->button(at);
}

#include "moc_SegmentedPicker.cpp"
