#include "Views/Inbox/InboxView.h"

#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/PageRefresh.h"
#include "Views/Days/Quiet.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Parts/ItemList.h"
#include "Views/Parts/LayOutAtOnce.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Parts/SegmentedPicker.h"
#include "Views/Rows/RowMetrics.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The page's column, and the filter within it.
constexpr int widest = 760;
constexpr int filterWidest = 320;

} // namespace

InboxView::InboxView(AppModel &model, QWidget *parent)
    : Page(parent), model(&model), state(model),
      refresher(new PageRefresh(model, PageRefresh::Change::content | PageRefresh::Change::privacy | PageRefresh::Change::day,
                                [this] { refresh(); }, this)),
      scroll(new QScrollArea(this)), column(nullptr), segments(new SegmentedPicker), panel(nullptr), rows(new ItemList(model)),
      divider(new QFrame(this))
{
    setObjectName(QStringLiteral("inboxPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RasterBands::drawInBands(*scroll->verticalScrollBar());
    // The column keeps to the leading edge, at most `widest` wide with its margins. It and what
    // holds it are plain ground, so a longer or shorter list repaints what changed, not the whole
    // width beside it.
    auto *content = new QWidget(scroll);
    content->setAttribute(Qt::WA_StaticContents);
    auto *across = new QHBoxLayout(content);
    across->setContentsMargins(0, 0, 0, 0);
    auto *columnBox = new QWidget(content);
    columnBox->setMaximumWidth(widest);
    columnBox->setAttribute(Qt::WA_StaticContents);
    column = new QVBoxLayout(columnBox);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop);
    across->addWidget(columnBox, 1);
    across->addStretch(0);

    segments->setObjectName(QStringLiteral("inboxFilter"));
    segments->setMaximumWidth(filterWidest);
    segments->hide();
    connect(segments, &SegmentedPicker::chose, this, [this](int at) {
        if (at >= 0 && at < segmentsShown.size())
            choose(segmentsShown.at(at).source);
    });
    column->addWidget(segments);

    rows->setObjectName(QStringLiteral("inboxRows"));
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, RowMetrics::panelPadding, 0, RowMetrics::panelPadding);
    innerColumn->addWidget(rows);
    panel = new Panel(inner, RowMetrics::panelRadius, false, columnBox);
    panel->hide();
    column->addWidget(panel);
    scroll->setWidget(content);

    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->hide();
    row->addWidget(scroll, 1);
    row->addWidget(divider);

    // The demo's request, made by the scenario checks; nothing sets it outside demo runs. None
    // closes the pane.
    if (model.demo()) {
        DemoState &demo = model.demoState();
        connect(&demo, &DemoState::demoOpenChanged, this, [this, &demo] {
            state.pickOnly(demo.demoOpen());
            refreshList();
        });
    }
    refresh();
}

QString InboxView::title() const
{
    return Inbox::title();
}

void InboxView::choose(const std::optional<Source> &source)
{
    state.choose(source);
    refreshList();
}

void InboxView::pick(const QString &id)
{
    state.toggle(id);
    refreshList();
}

void InboxView::closePane()
{
    state.close();
    refreshList();
}

int InboxView::refreshes() const
{
    return refresher->runs();
}

SegmentedPicker *InboxView::filter() const
{
    return segments->isHidden() ? nullptr : segments;
}

void InboxView::refresh()
{
    if (!model)
        return;
    Inbox::Shown shown = state.shown();
    const QString subtitle = shown.subtitle;
    setList(std::move(shown));
    if (subtitle != shownSubtitle) {
        shownSubtitle = subtitle;
        emit changed();
    }
}

void InboxView::refreshList()
{
    if (model)
        setList(state.listed());
}

void InboxView::setList(Inbox::Shown shown)
{
    setSegments(shown.segments);
    setRows(std::move(shown.rows));
    setEmpty(shown.empty);
    setPane(shown.detail);
    layOutAtOnce(*rows, *scroll);
}

void InboxView::setSegments(const QList<Inbox::Segment> &shown)
{
    if (shown == segmentsShown)
        return;
    segmentsShown = shown;
    QStringList labels;
    int chosen = 0;
    for (const Inbox::Segment &segment : shown) {
        if (segment.selected)
            chosen = int(labels.size());
        labels.append(segment.label);
    }
    segments->setSegments(labels, chosen);
    segments->setVisible(!shown.isEmpty());
}

void InboxView::setRows(QList<ItemRow> shown)
{
    const auto sameItem = [](const ItemRow &row, const ListRow &was) { return was.item() && *was.item() == row.item; };
    if (state.picked() == pickShown && std::equal(shown.cbegin(), shown.cend(), rows->rows().cbegin(), rows->rows().cend(), sameItem))
        return;
    pickShown = state.picked();
    QList<ListRow> listed;
    listed.reserve(shown.size());
    for (ItemRow &row : shown) {
        // Asked for, not done: the click that runs it is still being handled by the list.
        row.action = [this, id = row.item.id] {
            state.toggle(id);
            QMetaObject::invokeMethod(this, &InboxView::refreshList, Qt::QueuedConnection);
        };
        listed.append(ListRow{std::move(row)});
    }
    rows->setRows(std::move(listed));
    panel->setVisible(!shown.isEmpty());
}

void InboxView::setEmpty(const std::optional<QString> &text)
{
    if (empty && (!text || empty->text() != *text)) {
        column->removeWidget(empty);
        empty->deleteLater();
        empty = nullptr;
    }
    if (text && !empty) {
        empty = new Quiet(*text);
        column->addWidget(empty);
    }
}

void InboxView::setPane(const std::optional<Item> &item)
{
    if (!item) {
        if (detail) {
            layout()->removeWidget(detail);
            detail->deleteLater();
            detail = nullptr;
        }
        divider->hide();
        return;
    }
    if (detail) {
        detail->setItem(*item);
        return;
    }
    detail = new DetailPaneView(*model, *item, [this] { closePane(); }, this);
    layout()->addWidget(detail);
    divider->show();
}

#include "moc_InboxView.cpp"
