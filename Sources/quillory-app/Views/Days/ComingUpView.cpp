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
    // The days' rows are read as the list is scrolled to them; each part's place in the list is
    // known from the counts, so the days' drop zones are set at once.
    RowFeed more;
    int placed = firstPart + int(rows.size());
    const auto gap = [&more, &placed] {
        if (placed > firstPart) {
            more.add({ListRow{SpaceRow{dayBlockGap}}});
            ++placed;
        }
    };
    QList<DayDrop::Zone> zones;
    for (const ComingUpPage::Block &block : page.blocks()) {
        gap();
        const int first = placed;
        if (block.kind == ComingUpPage::Block::Kind::day) {
            const HeadingRow heading{.style = HeadingRow::Style::day, .label = DayHeader::word(block.day, block.first), .detail = DayHeader::date(block.day)};
            more.add(page.items(block), RowMetrics::rowsStretch, [this, heading](const QList<Item> &read, qsizetype offset) {
                QList<ListRow> shown;
                if (offset == 0) {
                    shown.append(ListRow{heading});
                    shown.append(ListRow{SpaceRow{headingGap}});
                }
                // The people of a stretch's events are looked up together.
                QList<Item> events;
                for (const Item &item : read) {
                    if (item.source == Source::calendar)
                        events.append(item);
                }
                const EventRow::People people = EventRow::peopleOf(items, events);
                for (const Item &item : read) {
                    if (item.source == Source::calendar)
                        shown.append(ListRow{EventRow::of(item, people, false, false, false)});
                    else
                        shown.append(ListRow{ReminderRow{item, true, true}});
                }
                return shown;
            });
            placed += 2 + int(block.rows.size());
        } else {
            more.add({ListRow{HeadingRow{.style = HeadingRow::Style::empty, .label = page.days(block), .detail = ComingUpPage::nothingPlanned}}});
            ++placed;
        }
        if (block.takesBlocks())
            zones.append(DayDrop::Zone{first, placed - 1, block.day});
    }
    if (const std::optional<QString> further = page.furtherOut()) {
        gap();
        more.add({ListRow{WidgetRow::kept(QStringLiteral("furtherOut"), *further, [navigation = QPointer<Navigation>(&rowParts.navigation())](const QString &text) {
            auto *button = new QToolButton;
            button->setObjectName(QStringLiteral("furtherOut"));
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
        })}});
    }
    setRows(std::move(rows), std::move(more));
    days->setZones(std::move(zones));
}

#include "moc_ComingUpView.cpp"
