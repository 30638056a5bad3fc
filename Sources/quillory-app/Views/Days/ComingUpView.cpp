/*
 * Rebuilds the Coming up list from a fresh ComingUpPage at construction and on each content,
 * privacy or day change. refresh() puts the prompt in the fixed rows, then fills a feed with the
 * days, which become rows a stretch at a time, and with the further-out button. The drop zones are
 * worked out by counting rows before they are read. The feed's layout and that count must
 * therefore agree row for row.
 */
#include "Views/Days/ComingUpView.h"

#include "Model/ItemQueries.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/SourceStatus.h"
#include "Symbols.h"
#include "Views/Days/ComingUpPage.h"
#include "Views/Days/ConnectPrompt.h"
#include "Views/Days/DayDrop.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/DayHeader.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowFeed.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Rows/RowParts.h"

#include <QHash>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace {

constexpr int dayBlockGap = 18;
constexpr int headingGap = 8;

} // namespace

ComingUpView::ComingUpView(const RowParts &rows, const Parts &parts, QWidget *parent)
    : ListPage(rows, ComingUpPage::widest, parent), rowParts(rows), dayQueries(parts.days), sources(parts.sources), items(parts.items),
      days(DayDrop::install(list(), parts.blocks))
{
    setObjectName(QStringLiteral("comingUpPage"));
    using Change = PageRefresh::Change;
    new PageRefresh(parts.changes, Change::content | Change::privacy | Change::day, [this] { refresh(); }, this);
    refresh();
}

void ComingUpView::refresh()
{
    const ComingUpPage page(dayQueries, sources);
    setTitles(page.title(), page.subtitle());
    QList<ListRow> rows;
    if (page.prompt()) {
        rows.append(ListRow{WidgetRow::kept(QStringLiteral("prompt"), ComingUpPage::connectLine, [&navigation = rowParts.navigation()](const QString &line) {
            return new ConnectPrompt(navigation, Source::calendar, line);
        })});
    }
    // The days' rows are read as the list is scrolled to them, in one run, so that the people of
    // a stretch's events are looked up together; what stands between two days (the gap, the runs
    // of empty days) goes in before the later day's heading. Each part's place in the list is
    // known from the counts, so the days' drop zones are set at once.
    const QList<ComingUpPage::Block> &blocks = page.blocks();
    // Kept as a plain value because the closures below are held by the feed and run after
    // refresh() has returned, when `rows` no longer exists.
    const bool prompted = !rows.isEmpty();
    // The first block gets no space above it unless the prompt stands there.
    const auto gap = [prompted](qsizetype block, QList<ListRow> &into) {
        if (block > 0 || prompted)
            into.append(ListRow{SpaceRow{dayBlockGap}});
    };
    // The line of each run of empty days, by its block's place; the feed reads on after the page
    // is gone.
    QHash<qsizetype, ListRow> empty;
    for (qsizetype at = 0; at < blocks.size(); ++at) {
        if (blocks.at(at).kind == ComingUpPage::Block::Kind::empty)
            empty.insert(at, ListRow{HeadingRow{.style = HeadingRow::Style::empty, .label = page.days(blocks.at(at)), .detail = ComingUpPage::nothingPlanned}});
    }
    // Gives the lines of blocks `from` up to but not including `to`, each after its gap. Callers
    // pass only stretches between day blocks, so each place has an entry in `empty`. Both captures
    // are copies, since the feed calls this later.
    const auto emptyDays = [empty, gap](qsizetype from, qsizetype to) {
        QList<ListRow> shown;
        for (qsizetype at = from; at < to; ++at) {
            gap(at, shown);
            shown.append(empty.value(at));
        }
        return shown;
    };
    const Sections<qsizetype> dayRows = page.rows();
    RowFeed more;
    // `offset` is the place of the stretch's first item in the whole run of days' rows, so `offset
    // + at` finds an item's day however the run is cut up. The blocks are captured as a copy, as
    // the page is local to refresh().
    more.add(dayRows.rows, RowMetrics::rowsStretch, [this, dayRows, blocks, gap, emptyDays](const QList<Item> &read, qsizetype offset) {
        const EventRow::People people = EventRow::peopleOfEventsAmong(items, read);
        QList<ListRow> shown;
        for (qsizetype at = 0; at < read.size(); ++at) {
            // Only a day's first item brings the heading. A stretch that begins in the middle of a
            // day goes on without repeating it.
            if (dayRows.first(offset + at)) {
                const qsizetype group = dayRows.groupOf(offset + at);
                const qsizetype block = dayRows.heads.at(group);
                // Fills in the empty runs since the previous day, or since block 0 for the first
                // day. With heads 1 and 3, the second day asks for blocks 2 up to 3, which is the
                // one line between them.
                shown += emptyDays(group > 0 ? dayRows.heads.at(group - 1) + 1 : 0, block);
                gap(block, shown);
                const ComingUpPage::Block &day = blocks.at(block);
                shown.append(ListRow{HeadingRow{.style = HeadingRow::Style::day, .label = DayHeader::word(day.day, day.first), .detail = DayHeader::date(day.day)}});
                shown.append(ListRow{SpaceRow{headingGap}});
            }
            const Item &item = read.at(at);
            if (item.source == Source::calendar)
                shown.append(ListRow{EventRow::of(item, people, false, false, false)});
            else
                shown.append(ListRow{ReminderRow{item, true, true}});
        }
        return shown;
    });
    // The empty runs after the last day have no later item to bring them in, so they are added
    // here. When no day has rows, this is the whole list of blocks.
    more.add(emptyDays(dayRows.heads.isEmpty() ? 0 : dayRows.heads.last() + 1, blocks.size()));
    QList<DayDrop::Zone> zones;
    // The place of the feed's first row, after the fixed rows. It must be taken before `rows` is
    // moved away below.
    int placed = firstPart + int(rows.size());
    for (qsizetype at = 0; at < blocks.size(); ++at) {
        const ComingUpPage::Block &block = blocks.at(at);
        // Counts the space row that gap() adds, under the same condition.
        if (at > 0 || prompted)
            ++placed;
        const int first = placed;
        // A day takes a heading, a space and its rows; an empty run takes one line. Without a
        // prompt, an empty day followed by a day of three rows fills places 0 and 2 to 6, counted
        // from the feed's start, with the gap at 1. A row added to the feed above must be counted
        // here too.
        placed += block.kind == ComingUpPage::Block::Kind::day ? 2 + int(block.rows.size()) : 1;
        // The zone's last place is inclusive. A run of several days has no single date to drop on,
        // so it gets no zone but still moves the count on.
        if (block.takesBlocks())
            zones.append(DayDrop::Zone{first, placed - 1, block.day});
    }
    if (const std::optional<QString> further = page.furtherOut()) {
        QList<ListRow> shown;
        gap(blocks.size(), shown);
        shown.append(ListRow{WidgetRow::kept(QStringLiteral("furtherOut"), *further, [navigation = QPointer<Navigation>(&rowParts.navigation())](const QString &text) {
            auto *button = new QToolButton;
            button->setObjectName(QStringLiteral("furtherOut"));
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // Puts the arrow after the text instead of before it.
            button->setLayoutDirection(Qt::RightToLeft);
            button->setText(text);
            button->setIcon(Symbols::icon(QStringLiteral("arrow.right"), Color::secondary(button->palette())));
            button->setIconSize(QSize(11, 11));
            QObject::connect(button, &QToolButton::clicked, button, [navigation] {
                if (navigation)
                    navigation->setSelection(Pane::app(Source::calendar));
            });
            auto *holder = new QWidget;
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 4, 0, 0);
            row->addWidget(button);
            row->addStretch(1);
            return holder;
        })});
        more.add(std::move(shown));
    }
    setRows(std::move(rows), std::move(more));
    // The zones name places in the new rows, so they are set once those rows are in.
    days->setZones(std::move(zones));
}

#include "moc_ComingUpView.cpp"
