#include "Views/Plans/PlanList.h"

#include "Model/PlanWords.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Plans/PlansView.h"
#include "Views/Plans/StateDot.h"
#include "Views/Rows/RowMetrics.h"

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace {

constexpr int insetX = 10;
constexpr int padY = 4;
constexpr int lineGap = 3;
constexpr int dotGap = 5;
constexpr int headingHeight = 28;

QFont titleFont() { return pixelFont(13, QFont::Medium); }
QFont lineFont() { return pixelFont(11.5); }

// A plan's title in at most two lines of the width: where each line starts and how long it is.
QList<QTextLine> layoutTitle(QTextLayout &layout, qreal width)
{
    QList<QTextLine> lines;
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(line);
    }
    layout.endLayout();
    return lines;
}

} // namespace

// The rows: a heading, or a plan with its summary.
class PlanListModel final : public QAbstractListModel {
public:
    struct Row {
        std::optional<QString> heading;
        Plan plan;
        QString line;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<Row> rows)
    {
        const bool same = rows.size() == list.size() && std::equal(rows.cbegin(), rows.cend(), list.cbegin(), [](const Row &a, const Row &b) {
            return a.heading == b.heading && a.plan.id == b.plan.id;
        });
        if (!same) {
            beginResetModel();
            list = std::move(rows);
            endResetModel();
            return;
        }
        for (qsizetype at = 0; at < rows.size(); ++at) {
            if (rows.at(at) == list.at(at))
                continue;
            list[at] = rows.at(at);
            emit dataChanged(index(int(at)), index(int(at)));
        }
    }
    const QList<Row> &rows() const { return list; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(list.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= list.size())
            return {};
        const Row &row = list.at(index.row());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return row.heading ? *row.heading : row.plan.title;
        if (role == Qt::UserRole && !row.heading)
            return row.plan.id;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid() || index.row() >= list.size() || list.at(index.row()).heading)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    QList<Row> list;
};

namespace {

class PlanRowDelegate final : public QStyledItemDelegate {
public:
    PlanRowDelegate(PlanListModel &rows, QObject *parent) : QStyledItemDelegate(parent), rows(rows) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const PlanListModel::Row &row = rows.rows().at(index.row());
        // Sizes are asked without the row's rectangle: the row is as wide as the viewport.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        if (row.heading)
            return QSize(width, headingHeight);
        QTextLayout layout(row.plan.title, titleFont());
        const QList<QTextLine> lines = layoutTitle(layout, textWidth(width));
        const qreal title = lines.isEmpty() ? QFontMetricsF(titleFont()).height() : lines.size() * lines.first().height();
        return QSize(width, qCeil(2 * (padY + RowMetrics::outerMargin) + title + lineGap + QFontMetricsF(lineFont()).height()));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const PlanListModel::Row &row = rows.rows().at(index.row());
        const QPalette &colors = option.palette;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (row.heading) {
            painter->setFont(pixelFont(11.5, QFont::DemiBold));
            painter->setPen(Color::secondary(colors));
            painter->drawText(QRectF(option.rect).adjusted(insetX, 0, -insetX, -4), Qt::AlignLeft | Qt::AlignBottom, *row.heading);
            painter->restore();
            return;
        }
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QRectF shape = QRectF(option.rect).adjusted(RowMetrics::outerMargin, 1, -RowMetrics::outerMargin, -1);
        if (selected || option.state.testFlag(QStyle::State_MouseOver)) {
            QPainterPath path;
            path.addRoundedRect(shape, RowMetrics::cornerRadius, RowMetrics::cornerRadius);
            painter->fillPath(path, selected ? Color::accent(colors) : Color::withOpacity(Color::primary(colors), 0.06));
        }
        const QColor ink = selected ? colors.color(QPalette::HighlightedText) : Color::primary(colors);
        const QColor muted = selected ? Color::withOpacity(ink, 0.8) : Color::secondary(colors);
        const qreal left = option.rect.left() + RowMetrics::outerMargin + insetX;
        qreal y = option.rect.top() + RowMetrics::outerMargin + padY;

        QTextLayout layout(row.plan.title, titleFont());
        const qreal width = textWidth(option.rect.width());
        const QList<QTextLine> lines = layoutTitle(layout, width);
        painter->setPen(ink);
        painter->setFont(titleFont());
        const QFontMetricsF title(titleFont());
        for (qsizetype at = 0; at < lines.size(); ++at) {
            const QTextLine &line = lines.at(at);
            QString text = row.plan.title.mid(line.textStart(), line.textLength());
            // The second line ends the title, cut short when more follows.
            if (at == 1 && line.textStart() + line.textLength() < row.plan.title.size())
                text = title.elidedText(row.plan.title.mid(line.textStart()), Qt::ElideRight, width);
            painter->drawText(QRectF(left, y, width, line.height()), Qt::AlignLeft | Qt::AlignVCenter, text.trimmed());
            y += line.height();
        }
        if (lines.isEmpty())
            y += title.height();
        y += lineGap;

        const QFontMetricsF small(lineFont());
        StateDot::paint(*painter, QPointF(left + StateDot::size / 2, y + small.height() / 2), row.plan.state, colors);
        const qreal textLeft = left + StateDot::size + dotGap;
        painter->setFont(lineFont());
        painter->setPen(muted);
        painter->drawText(QRectF(textLeft, y, width - (textLeft - left), small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(row.line, Qt::ElideRight, width - (textLeft - left)));
        painter->restore();
    }

private:
    static qreal textWidth(int rowWidth)
    {
        return std::max<qreal>(20, rowWidth - 2 * (RowMetrics::outerMargin + insetX));
    }

    PlanListModel &rows;
};

} // namespace

PlanList::PlanList(QWidget *parent) : QListView(parent), rows(new PlanListModel(this))
{
    setObjectName(QStringLiteral("planList"));
    setFixedWidth(width);
    setModel(rows);
    setItemDelegate(new PlanRowDelegate(*rows, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    viewport()->setAttribute(Qt::WA_Hover);
}

void PlanList::setPlans(const QList<Plan> &waiting, const QList<Plan> &history, Date now)
{
    QList<PlanListModel::Row> made;
    for (const auto &[label, plans] : {std::pair{PlansView::waitingLabel(), &waiting}, std::pair{PlansView::historyLabel(), &history}}) {
        if (plans->isEmpty())
            continue;
        made.append(PlanListModel::Row{label, {}, {}});
        for (const Plan &plan : *plans)
            made.append(PlanListModel::Row{std::nullopt, plan, PlanWords::line(plan, now)});
    }
    const std::optional<QString> was = selected();
    selecting = true;
    rows->setRows(std::move(made));
    selecting = false;
    // A reset forgets the selection; the page selects again after this.
    if (was && !selected())
        select(was);
}

void PlanList::setNow(Date now)
{
    QList<PlanListModel::Row> reworded = rows->rows();
    for (PlanListModel::Row &row : reworded) {
        if (!row.heading)
            row.line = PlanWords::line(row.plan, now);
    }
    rows->setRows(std::move(reworded));
}

void PlanList::select(const std::optional<QString> &id)
{
    selecting = true;
    int found = -1;
    for (qsizetype at = 0; id && at < rows->rows().size(); ++at) {
        const PlanListModel::Row &row = rows->rows().at(at);
        if (!row.heading && row.plan.id == *id) {
            found = int(at);
            break;
        }
    }
    if (found < 0) {
        clearSelection();
    } else if (selectionModel()->selectedIndexes() != QModelIndexList{rows->index(found)}) {
        selectionModel()->select(rows->index(found), QItemSelectionModel::ClearAndSelect);
        selectionModel()->setCurrentIndex(rows->index(found), QItemSelectionModel::NoUpdate);
    }
    selecting = false;
}

std::optional<QString> PlanList::selected() const
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first().data(Qt::UserRole).toString();
}

QStringList PlanList::texts() const
{
    QStringList texts;
    for (const PlanListModel::Row &row : rows->rows())
        texts.append(row.heading ? *row.heading : row.plan.title + QStringLiteral(" | ") + row.line);
    return texts;
}

void PlanList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (!selecting)
        emit chosen(this->selected());
}

#include "moc_PlanList.cpp"
