/*
 * Paints the answers of the page's state into a segmented filter, a long list and a detail pane. A
 * change of the model runs refresh, which takes a full answer and tells the outside when the
 * subtitle is a new one. A segment, a pick or a close changes the state first and then runs
 * refreshList, which takes a list answer and leaves the subtitle alone. Both end in setList, where
 * the segments and the rows are compared with what was last set.
 */
#include "Views/Inbox/InboxView.h"

#include "Model/PageRefresh.h"
#include "Views/Parts/SegmentedPicker.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowMetrics.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {

// The page's column is at most 760 wide with its margins of 24: its rows at most 712.
constexpr int widest = 760 - 2 * 24;
constexpr int filterWidest = 320;

} // namespace

// Members are made in the order the class declares them, not the order written here: the shell is
// handed the segments and the rows, so both must stay declared before it.
InboxView::InboxView(const Parts &parts, QWidget *parent)
    : Page(parent), state(parts.items, parts.sources),
      refresher(new PageRefresh(parts.changes, PageRefresh::Change::content | PageRefresh::Change::privacy | PageRefresh::Change::day,
                                [this] { refresh(); }, this)),
      segments(new SegmentedPicker), rows(new LongList(parts.rows, widest)),
      shell(parts.shell(*segments, *rows, [this] { closePane(); }, ListPaneShell::Entrance::none, this))
{
    refresher->setSources(SourceInfo::inbox());
    setObjectName(QStringLiteral("inboxPage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    segments->setObjectName(QStringLiteral("inboxFilter"));
    segments->setMaximumWidth(filterWidest);
    // Hidden by hand at first: setSegments returns early while there are no segments, since
    // segmentsShown starts empty too, and so would not hide the filter.
    shell->setFilterShown(false);
    connect(segments, &SegmentedPicker::chose, this, [this](int at) {
        if (at >= 0 && at < segmentsShown.size())
            choose(segmentsShown.at(at).source);
    });
    rows->setObjectName(QStringLiteral("inboxRows"));
    // The first fill; without it the page stays blank until the model next changes.
    refresh();
}

void InboxView::checkOpens(const std::optional<QString> &id)
{
    state.pickOnly(id);
    refreshList();
}

QString InboxView::title() const
{
    return InboxPage::title();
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
    return shell->filterShown() ? segments : nullptr;
}

DetailPaneView *InboxView::pane() const
{
    return shell->pane();
}

void InboxView::checkLooks(const std::optional<QUrl> &url)
{
    if (DetailPaneView *detail = pane())
        detail->checkLooks(url);
}

void InboxView::refresh()
{
    InboxPage::Shown shown = state.shown();
    // Taken before the answer is moved from on the next line.
    const QString subtitle = shown.subtitle;
    setList(std::move(shown));
    // Told last, so that whoever asks the page on this signal finds the new list and the new
    // subtitle.
    if (subtitle != shownSubtitle) {
        shownSubtitle = subtitle;
        emit changed();
    }
}

void InboxView::refreshList()
{
    setList(state.listed());
}

void InboxView::setList(InboxPage::Shown shown)
{
    setSegments(shown.segments);
    // Only the rows are moved out, so the pane below can still read its detail from the answer.
    setRows(std::move(shown.rows), shown.empty);
    shell->setPane(shown.detail);
}

void InboxView::setSegments(const QList<InboxPage::Segment> &shown)
{
    if (shown == segmentsShown)
        return;
    segmentsShown = shown;
    QStringList labels;
    int chosen = 0;
    for (const InboxPage::Segment &segment : shown) {
        // The count of labels so far is this segment's index: with two labels before it, 2. With
        // none selected the first is chosen.
        if (segment.selected)
            chosen = int(labels.size());
        labels.append(segment.label);
    }
    segments->setSegments(labels, chosen);
    shell->setFilterShown(!shown.isEmpty());
}

void InboxView::setRows(QList<ItemRow> shown, const std::optional<QString> &empty)
{
    // The same items, lit the same, under the same note are not set again.
    QList<const ItemRow *> listed;
    for (const ListRow &row : rows->rows()) {
        if (const ItemRow *item = row.as<ItemRow>())
            listed.append(item);
    }
    // The action needs no comparing, as it depends only on the item's id.
    const auto same = [](const ItemRow &row, const ItemRow *was) { return row.item == was->item && row.selected == was->selected; };
    // An empty list is never taken as the same: with no items and no note, the first call would
    // else return without setting the margins.
    if (empty == emptyShown && !rows->rows().isEmpty() && std::equal(shown.cbegin(), shown.cend(), listed.cbegin(), listed.cend(), same))
        return;
    emptyShown = empty;

    QList<ListRow> parts;
    parts.reserve(shown.size() + 2);
    parts.append(ListRow{SpaceRow{RowMetrics::pageMarginY}});
    for (ItemRow &row : shown) {
        // Asked for, not done: the click or key that runs it is still being handled by the list.
        row.action = [this, id = row.item.id] {
            // The state changes at once and only the drawing waits. Qt drops the queued call if
            // the page is gone by then.
            state.toggle(id);
            QMetaObject::invokeMethod(this, &InboxView::refreshList, Qt::QueuedConnection);
        };
        parts.append(ListRow{std::move(row)});
    }
    if (empty)
        parts.append(Quiet::row(QStringLiteral("empty"), *empty));
    parts.append(ListRow{SpaceRow{RowMetrics::pageMarginY}});
    rows->setRows(std::move(parts));
}

#include "moc_InboxView.cpp"
