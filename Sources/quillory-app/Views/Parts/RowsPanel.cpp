/*
 * Builds the widgets of a list page from plain Qt parts. A page joins a heading() and a panel()
 * with group(), whose layout takes both over as children; panel() first fits the list to its rows.
 * The widgets returned have no parent yet, so the caller has to place them in a layout or give
 * them one.
 */
#include "Views/Parts/RowsPanel.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int padding = 4;

// The round colour mark of a reminders list.
class Dot final : public QWidget {
public:
    Dot(QColor color, QWidget *parent) : QWidget(parent), color(std::move(color)) { setFixedSize(9, 9); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor color;
};

} // namespace

// Plain text is forced so that a name containing markup shows as written.
QLabel *RowsPanel::muted(const QString &text, qreal size)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Color::secondary(palette));
    label->setPalette(palette);
    return label;
}

// The height is measured once from the rows present now, so it must be called again when rows are
// added, removed or change height. With no model or no rows, only the frame's height remains.
void RowsPanel::fit(QAbstractItemView &list)
{
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int height = 0;
    const int rows = list.model() ? list.model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        height += list.sizeHintForRow(row);
    list.setFixedHeight(height + 2 * list.frameWidth());
}

QWidget *RowsPanel::panel(QAbstractItemView *list)
{
    fit(*list);
    // Both the list and its viewport stop filling their background, so the panel behind shows
    // through.
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, padding, 0, padding);
    column->setSpacing(0);
    column->addWidget(list);
    return new Panel(content, 14, false);
}

QWidget *RowsPanel::heading(const QString &name, qint64 count, const std::optional<QColor> &dot)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (dot)
        row->addWidget(new Dot(*dot, line), 0, Qt::AlignVCenter);
    auto *title = new QLabel(name, line);
    title->setTextFormat(Qt::PlainText);
    title->setFont(pixelFont(15, QFont::DemiBold));
    QLabel *number = muted(QString::number(count), 13);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addWidget(number, 0, Qt::AlignVCenter);
    // The stretch takes the spare width and keeps dot, name and count together at the left.
    row->addStretch(1);
    return line;
}

QWidget *RowsPanel::group(QWidget *heading, QWidget *block)
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    // The gap below belongs to the group itself, so groups stacked without spacing still stand 18
    // apart.
    column->setContentsMargins(0, 0, 0, 18);
    column->setSpacing(8);
    column->addWidget(heading);
    column->addWidget(block);
    return group;
}
