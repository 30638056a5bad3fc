/*
 * Fills the Coming up list with whole widgets: a prompt if needed, one widget for each block and
 * the further-out button, with gaps between them. refresh() runs at construction and on each
 * content, privacy or day change, reading a ComingUpView made for that one pass. Since that object
 * is local, the row closures capture their block and texts by value. dayBlock() and emptyLine()
 * turn a block into its widget.
 */
#include "Views/Days/ComingUpWidget.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/ConnectPrompt.h"
#include "Views/Days/DayDrop.h"
#include "Views/Days/DayHeader.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ItemList.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/Panel.h"
#include "Views/Rows/RowMetrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int blockGap = 18;

// A day's heading: its word and its date on one baseline.
class Heading final : public QWidget {
public:
    Heading(QString word, QString date) : word(std::move(word)), date(std::move(date))
    {
        // int() drops a fraction of the height, and the two added pixels more than make up for it:
        // 20.6 would give 22.
        setFixedHeight(int(DayHeader::height()) + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        DayHeader::paint(painter, QRectF(rect()), word, date, palette());
    }

private:
    QString word;
    QString date;
};

// Builds a day's heading above a panel with a list of its own. The widget is returned without a
// parent, so the caller must see that it gets an owner.
QWidget *dayBlock(AppModel &model, const ComingUpView::Block &block)
{
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("day%1").arg(block.first));
    auto *column = new QVBoxLayout(widget);
    // emptyLine() uses the same side margins, so days and empty lines start at the same left edge.
    column->setContentsMargins(DayDrop::margin, DayDrop::margin, DayDrop::margin, DayDrop::margin);
    column->setSpacing(8);
    column->addWidget(new Heading(DayHeader::word(block.day, block.first), DayHeader::date(block.day)));
    auto *list = new ItemList(model);
    QList<ListRow> rows;
    // Events go in before reminders, and the list shows them in that order.
    for (const Item &event : block.events)
        rows.append(ListRow{EventRow::of(model, event, false, false, false)});
    for (const Item &reminder : block.reminders)
        rows.append(ListRow{ReminderRow{reminder, true, true}});
    list->setRows(std::move(rows));
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, RowMetrics::panelPadding, 0, RowMetrics::panelPadding);
    innerColumn->addWidget(list);
    column->addWidget(new Panel(inner, RowMetrics::panelRadius, false, widget));
    // Installed on the whole block, so the heading belongs to the drop area as well as the rows.
    DayDrop::install(*widget, model, block.day);
    return widget;
}

// Builds the single line for a run of empty days. `days` comes in ready made because naming the
// run takes the page, which this function isn't given. As with dayBlock(), the result has no
// parent.
QWidget *emptyLine(AppModel &model, const ComingUpView::Block &block, const QString &days)
{
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("empty%1").arg(block.first));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(DayDrop::margin, 2 + DayDrop::margin, DayDrop::margin, 2 + DayDrop::margin);
    row->setSpacing(8);
    QLabel *named = mutedLabel(days, 13);
    // The label's own font is copied and only its weight changed, which keeps the size set by
    // mutedLabel().
    QFont medium = named->font();
    medium.setWeight(QFont::Medium);
    named->setFont(medium);
    QLabel *nothing = mutedLabel(ComingUpView::nothingPlanned, 12.5);
    // Changes the text colour alone, on a copy of the label's palette, so its other colours stay.
    QPalette faint = nothing->palette();
    faint.setColor(QPalette::WindowText, Color::tertiary(faint));
    nothing->setPalette(faint);
    // The two labels differ in size, 13 and 12.5, so they are lined up by baseline rather than by
    // centre.
    row->addWidget(named, 0, Qt::AlignBaseline);
    row->addWidget(nothing, 0, Qt::AlignBaseline);
    row->addStretch(1);
    // A run of several days stands for no single date, so only a lone empty day takes drops.
    if (block.takesBlocks())
        DayDrop::install(*widget, model, block.day);
    return widget;
}

} // namespace

ComingUpWidget::ComingUpWidget(AppModel &model, QWidget *parent) : ListPage(model, ComingUpView::widest, parent), model(&model)
{
    setObjectName(QStringLiteral("comingUpPage"));
    using Change = PageRefresh::Change;
    // Owned by this widget, so the refresher goes when the widget does and its callback can't
    // outlive `this`.
    new PageRefresh(model, Change::content | Change::privacy | Change::day, [this] { refresh(); }, this);
    refresh();
}

void ComingUpWidget::refresh()
{
    // Without a model the list keeps the rows it has.
    if (!model)
        return;
    const ComingUpView page(*model);
    setTitles(page.title(), page.subtitle());
    QList<ListRow> rows;
    // Looks at the rows added so far, so it must be called before the row it precedes. The first
    // row gets no space above it, whether that is the prompt or a block.
    const auto gap = [&rows] {
        if (!rows.isEmpty())
            rows.append(ListRow{SpaceRow{blockGap}});
    };
    if (page.prompt()) {
        rows.append(ListRow{WidgetRow{QStringLiteral("prompt"), [model = model] {
            return static_cast<QWidget *>(new ConnectPrompt(*model, Source::calendar, ComingUpView::connectLine));
        }}});
    }
    for (const ComingUpView::Block &block : page.blocks()) {
        gap();
        // The key comes from the block's identity, not its place in the list. The prefix keeps it
        // apart from the "prompt" and "furtherOut" keys.
        const QString key = QStringLiteral("block:%1").arg(block.identity());
        if (block.kind == ComingUpView::Block::Kind::day)
            rows.append(ListRow{WidgetRow{key, [model = model, block] { return dayBlock(*model, block); }}});
        else
            rows.append(ListRow{WidgetRow{key, [model = model, block, days = page.days(block)] { return emptyLine(*model, block, days); }}});
    }
    if (const std::optional<QString> further = page.furtherOut()) {
        gap();
        rows.append(ListRow{WidgetRow{QStringLiteral("furtherOut"), [model = model, text = *further] {
            auto *button = new QToolButton;
            button->setObjectName(QStringLiteral("furtherOut"));
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // Puts the arrow after the text instead of before it.
            button->setLayoutDirection(Qt::RightToLeft);
            button->setText(text);
            button->setIcon(Symbols::icon(QStringLiteral("arrow.right"), Color::secondary(button->palette())));
            button->setIconSize(QSize(11, 11));
            // The button is the connection's context, so the connection ends with it; the model is
            // checked again at the click, as it may have gone since.
            QObject::connect(button, &QToolButton::clicked, button, [model] {
                if (model)
                    model->navigation().setSelection(Pane::app(Source::calendar));
            });
            auto *holder = new QWidget;
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 4, 0, 0);
            row->addWidget(button);
            // Takes up the spare width, so the button keeps its own size at the left.
            row->addStretch(1);
            return holder;
        }}});
    }
    setRows(std::move(rows));
}

#include "moc_ComingUpWidget.cpp"
