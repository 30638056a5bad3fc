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
    const auto gap = [&rows] {
        if (!rows.isEmpty())
            rows.append(ListRow{SpaceRow{dayBlockGap}});
    };
    if (page.prompt()) {
        rows.append(ListRow{WidgetRow::kept(QStringLiteral("prompt"), ComingUpPage::connectLine, [&navigation = rowParts.navigation()](const QString &line) {
            return new ConnectPrompt(navigation, Source::calendar, line);
        })});
    }
    QList<DayDrop::Zone> zones;
    const EventRow::People people = EventRow::peopleOf(items, page.events());
    for (const ComingUpPage::Block &block : page.blocks()) {
        gap();
        const int first = firstPart + int(rows.size());
        if (block.kind == ComingUpPage::Block::Kind::day) {
            rows.append(ListRow{HeadingRow{.style = HeadingRow::Style::day, .label = DayHeader::word(block.day, block.first),
                                           .detail = DayHeader::date(block.day)}});
            rows.append(ListRow{SpaceRow{headingGap}});
            for (const Item &event : block.events)
                rows.append(ListRow{EventRow::of(event, people, false, false, false)});
            for (const Item &reminder : block.reminders)
                rows.append(ListRow{ReminderRow{reminder, true, true}});
        } else {
            rows.append(ListRow{HeadingRow{.style = HeadingRow::Style::empty, .label = page.days(block), .detail = ComingUpPage::nothingPlanned}});
        }
        if (block.takesBlocks())
            zones.append(DayDrop::Zone{first, firstPart + int(rows.size()) - 1, block.day});
    }
    if (const std::optional<QString> further = page.furtherOut()) {
        gap();
        rows.append(ListRow{WidgetRow::kept(QStringLiteral("furtherOut"), *further, [navigation = QPointer<Navigation>(&rowParts.navigation())](const QString &text) {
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
        })});
    }
    setRows(std::move(rows));
    days->setZones(std::move(zones));
}

#include "moc_ComingUpView.cpp"
