/*
 * Shows a day page as rows of a list: the next-event card if there is one, a single row that holds
 * the schedule and the due list, then today's activity. Each refresh builds a new DayPage from the
 * model and replaces all the rows; their factories hold copies of the data, as the DayPage ends
 * with the refresh. The factory of the sections row stores its widget in `pair`, which arrange
 * sets side by side or stacked by the page's width. A resize runs arrange again and lays the list
 * out anew only when the direction has changed.
 */
#include "Views/Days/DayPageWidget.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Views/Days/ConnectPrompt.h"
#include "Views/Days/DayDrop.h"
#include "Views/Days/DayPage.h"
#include "Views/Days/FlowChips.h"
#include "Views/Days/NowLine.h"
#include "Views/Days/Quiet.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ItemList.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionHead.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowMetrics.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int sectionGap = 10;

QLabel *plainLabel(const QString &text, qreal size, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default; with this, a title that contains HTML tags shows them
    // as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(size, weight));
    return label;
}

// The next-up card as one button that opens Calendar, named by the card's lines.
class CardButton final : public QAbstractButton {
public:
    CardButton(AppModel &model, const NextUpCard &card) : colour(card.event.colorHex)
    {
        setObjectName(QStringLiteral("nextUpCard"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(NextUpCard::help);
        // The button has no text of its own, so assistive tools get the three lines as one name:
        // "line, title, details".
        setAccessibleName(QStringList{card.line, card.title, card.details}.join(QStringLiteral(", ")));
        // Tab reaches it, a click does not take the focus from where the keyboard was.
        setFocusPolicy(Qt::TabFocus);
        // The pointer is guarded, so a click after the model is gone does nothing.
        connect(this, &QAbstractButton::clicked, this, [model = QPointer<AppModel>(&model)] {
            if (model)
                model->open(bundleID(Source::calendar));
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The event's colour as a bar 4 wide down the row's leading edge.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        // At a height of 60 the bar runs from 12 to 48, and across from 14 to 18; the card's text
        // margin is reckoned from these numbers.
        bar.addRoundedRect(QRectF(14, 12, 4, height() - 24), 2, 2);
        painter.fillPath(bar, Color::fromHex(colour, Color::secondary(palette())));
        if (hasFocus()) {
            constexpr qreal ring = 2;
            painter.setPen(QPen(Color::accent(palette()), ring));
            painter.setBrush(Qt::NoBrush);
            // Drawn in by half the ring's width, with a radius smaller by the same amount, so the
            // whole ring stays inside and its outer edge follows the panel's corners.
            painter.drawRoundedRect(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), RowMetrics::panelRadius - ring / 2,
                                    RowMetrics::panelRadius - ring / 2);
        }
    }

private:
    std::optional<QString> colour;
};

QWidget *column(QWidget *parent, int spacing)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    // The style's default margins are cleared, so that only those a caller sets through layout()
    // count.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

QWidget *scheduleSection(AppModel &model, const Schedule &schedule)
{
    auto *section = column(nullptr, sectionGap);
    section->setObjectName(QStringLiteral("schedule"));
    section->layout()->setContentsMargins(DayDrop::margin, DayDrop::margin, DayDrop::margin, DayDrop::margin);
    section->layout()->addWidget(new SectionHead({Schedule::heading, bundleID(Source::calendar), std::nullopt, schedule.count()}, section));
    // One of three bodies follows: the prompt, the quiet line or the list. The connection is
    // checked first, so a source that is not connected never shows as a quiet day.
    if (!schedule.connected()) {
        section->layout()->addWidget(new ConnectPrompt(model, Source::calendar, Schedule::connectLine, section));
    } else if (const std::optional<QString> quiet = schedule.quiet()) {
        section->layout()->addWidget(new Quiet(*quiet, section));
    } else {
        auto *list = new ItemList(model);
        list->setObjectName(QStringLiteral("scheduleRows"));
        QList<ListRow> rows;
        if (!schedule.allDay().isEmpty()) {
            // With no timed events below, the chips end the panel and get the same 12 below as
            // above; otherwise 4 is enough before the next row.
            const int below = schedule.rows().isEmpty() ? 12 : 4;
            rows.append(ListRow{WidgetRow{QStringLiteral("chips"), [items = schedule.allDay(), below] {
                auto *holder = new QWidget;
                auto *layout = new QHBoxLayout(holder);
                layout->setContentsMargins(14, 12, 14, below);
                layout->addWidget(new FlowChips(items, holder));
                return holder;
            }}});
        }
        // Runs one step past the last event, so that the now line can also stand at the end. With
        // 3 events, nowAt 0 puts it first and 3 puts it after the third; a value that matches no
        // step adds no line.
        for (qsizetype at = 0; at <= schedule.rows().size(); ++at) {
            if (schedule.nowAt() == at)
                rows.append(ListRow{WidgetRow{QStringLiteral("nowLine"), [time = schedule.nowText()] { return new NowLine(time); }}});
            if (at < schedule.rows().size())
                rows.append(ListRow{schedule.rows().at(at)});
        }
        list->setRows(std::move(rows));
        auto *inner = column(nullptr, 0);
        inner->layout()->setContentsMargins(0, RowMetrics::panelPadding, 0, RowMetrics::panelPadding);
        inner->layout()->addWidget(list);
        section->layout()->addWidget(new Panel(inner, RowMetrics::panelRadius, false, section));
    }
    // The whole section is the target whichever body it got, so a day without events can take a
    // drop too.
    DayDrop::install(*section, model, schedule.day());
    return section;
}

QWidget *dueSection(AppModel &model, const DueList &due)
{
    auto *section = column(nullptr, sectionGap);
    section->setObjectName(QStringLiteral("due"));
    // The same top margin as the schedule's, so that the two headings start at one height when
    // side by side.
    section->layout()->setContentsMargins(0, DayDrop::margin, 0, DayDrop::margin);
    section->layout()->addWidget(new SectionHead({DueList::heading, bundleID(Source::reminders), std::nullopt, due.count()}, section));
    if (!due.connected()) {
        section->layout()->addWidget(new ConnectPrompt(model, Source::reminders, DueList::connectLine, section));
        // Takes up the spare height, so that heading and prompt stay at the top.
        static_cast<QVBoxLayout *>(section->layout())->addStretch(1);
        return section;
    }
    auto *inner = column(nullptr, 0);
    inner->layout()->setContentsMargins(0, RowMetrics::panelPadding, 0, RowMetrics::panelPadding);
    // The empty line, the rows and the "more" button are checked one by one, so the panel can hold
    // several of them together.
    if (const std::optional<QString> empty = due.empty()) {
        QLabel *label = mutedLabel(*empty, 13);
        label->setObjectName(QStringLiteral("dueEmpty"));
        label->setContentsMargins(14, 14, 14, 14);
        inner->layout()->addWidget(label);
    }
    if (!due.rows().isEmpty()) {
        auto *list = new ItemList(model);
        list->setObjectName(QStringLiteral("dueRows"));
        QList<ListRow> rows;
        for (const ReminderRow &row : due.rows())
            rows.append(ListRow{row});
        list->setRows(std::move(rows));
        inner->layout()->addWidget(list);
    }
    if (const std::optional<QString> more = due.more()) {
        auto *rule = new QFrame(inner);
        rule->setFrameShape(QFrame::HLine);
        rule->setContentsMargins(14, 4, 14, 4);
        inner->layout()->addWidget(rule);
        auto *button = new QPushButton(*more, inner);
        button->setObjectName(QStringLiteral("dueMore"));
        button->setFlat(true);
        button->setFont(pixelFont(12));
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 14px;"));
        // The button is the connection's context, so the connection ends with it at the next
        // refresh that replaces the rows.
        QObject::connect(button, &QPushButton::clicked, button, [model = QPointer<AppModel>(&model)] {
            if (model)
                model->navigation().setSelection(Pane::app(Source::reminders));
        });
        inner->layout()->addWidget(button);
    }
    section->layout()->addWidget(new Panel(inner, RowMetrics::panelRadius, false, section));
    static_cast<QVBoxLayout *>(section->layout())->addStretch(1);
    return section;
}

} // namespace

DayPageWidget::DayPageWidget(AppModel &model, int offset, QWidget *parent)
    : ListPage(model, DayPage::widest, parent), model(&model), offset(offset)
{
    setObjectName(offset == 0 ? QStringLiteral("todayPage") : QStringLiteral("tomorrowPage"));
    using Change = PageRefresh::Change;
    // Changes to the content, privacy or day lead back to refresh through this object, which the
    // page owns.
    auto *refresher = new PageRefresh(model, Change::content | Change::privacy | Change::day, [this] { refresh(); }, this);
    // The now line, past and current events and the countdown move with the clock.
    if (offset == 0)
        connect(&model, &AppModel::nowChanged, refresher, &PageRefresh::request);
    // Fills the page at once; later calls come from the refresher.
    refresh();
}

void DayPageWidget::refresh()
{
    if (!model)
        return;
    // Lives only for this call, so whatever a row needs later must be copied out of it.
    const DayPage page(*model, offset);
    setTitles(page.title(), page.subtitle());
    QList<ListRow> rows;
    if (page.nextUp()) {
        rows.append(card(page));
        rows.append(ListRow{SpaceRow{22}});
    }
    rows.append(sections(page));
    if (page.activity()) {
        rows.append(ListRow{SpaceRow{22}});
        rows.append(activity(page));
    }
    setRows(std::move(rows));
}

ListRow DayPageWidget::card(const DayPage &page) const
{
    // The caller has checked that there is a next event; the copy lets the factory run after the
    // page is gone.
    const NextUpCard shown = *page.nextUp();
    return ListRow{WidgetRow{QStringLiteral("nextUp"), [shown, model = model] {
        auto *button = new CardButton(*model, shown);
        auto *row = new QHBoxLayout(button);
        // 14 + 4 + 14 = 32: the bar's left inset, its width and a gap of 14, so the text clears
        // the bar that CardButton paints.
        row->setContentsMargins(14 + 4 + 14, 12, 14, 12);
        row->setSpacing(14);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(4);
        QLabel *line = plainLabel(shown.line, 12, QFont::DemiBold, button);
        line->setObjectName(QStringLiteral("nextUpLine"));
        QPalette tinted = line->palette();
        tinted.setColor(QPalette::WindowText, Color::accent(tinted));
        line->setPalette(tinted);
        QLabel *title = plainLabel(shown.title, 19, QFont::DemiBold, button);
        title->setObjectName(QStringLiteral("nextUpTitle"));
        QLabel *details = mutedLabel(shown.details, 12.5);
        details->setObjectName(QStringLiteral("nextUpDetails"));
        lines->addWidget(line);
        lines->addWidget(title);
        lines->addWidget(details);
        row->addLayout(lines, 1);
        auto *icon = new AppIconView(26, button);
        icon->setApp(bundleID(Source::calendar));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        return static_cast<QWidget *>(new Panel(button, RowMetrics::panelRadius, true));
    }}};
}

ListRow DayPageWidget::sections(const DayPage &page)
{
    const Schedule schedule = page.schedule();
    const DueList due = page.due();
    // Copies of both sections travel with the factory, so it needs the widget only for the model,
    // `pair` and arrange.
    return ListRow{WidgetRow{QStringLiteral("sections"), [self = QPointer<DayPageWidget>(this), schedule, due] {
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("dayColumns"));
        auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // The schedule's drop margin counts towards the space between.
        layout->setSpacing(DayPage::between - DayDrop::margin);
        QWidget *left = scheduleSection(*self->model, schedule);
        QWidget *right = dueSection(*self->model, due);
        // arrange finds the two by position, so the schedule must be item 0 and the due list item
        // 1.
        layout->addWidget(left, 1, Qt::AlignTop);
        layout->addWidget(right, 0, Qt::AlignTop);
        self->pair = holder;
        // Called at once, since the page may already have its final width and no resize need
        // follow.
        self->arrange();
        return holder;
    }}};
}

QList<ListRow> DayPageWidget::activity(const DayPage &page) const
{
    // Must be called only when the page has an activity, as refresh checks.
    const TouchedToday touched = *page.activity();
    QList<ListRow> rows{ListRow{WidgetRow{QStringLiteral("activity"), [count = qint64(touched.all().size())] {
                            auto *head = new SectionHead({TouchedToday::heading, std::nullopt, TouchedToday::symbol, count});
                            head->setObjectName(QStringLiteral("activity"));
                            return static_cast<QWidget *>(head);
                        }}},
                        ListRow{SpaceRow{sectionGap}}};
    for (const TouchedToday::Line &line : touched.shown()) {
        // The line's wording stands as the row's title.
        Item shown = line.item;
        shown.title = line.text;
        ItemRow row{shown, QString(), TouchedToday::time(line)};
        // A line that counts several changes has no single item to open, so its action selects the
        // saves pane; a line for one item gets no action here.
        if (line.count > 1)
            row.action = [model = model] {
                if (model)
                    model->navigation().setSelection(Pane{Pane::Kind::saves});
            };
        rows.append(ListRow{row});
    }
    return rows;
}

// Sets widths, alignment and direction for the current page width, and returns true only when the
// direction has changed. Until the sections row has been built there is nothing to arrange.
bool DayPageWidget::arrange()
{
    if (!pair)
        return false;
    auto *layout = static_cast<QBoxLayout *>(pair->layout());
    // The column's width by the page's own, which is set before the list's viewport follows it.
    const int width = list().contentRect(QRect(0, 0, this->width() - list().verticalScrollBar()->sizeHint().width(), 0)).width();
    // The limit is 440 + 20 + 330 = 790: a column of 790 stands side by side, one of 789 is
    // stacked.
    const bool side = DayPage::sideBySide(width);
    const QBoxLayout::Direction direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    QWidget *left = layout->itemAt(0)->widget();
    QWidget *right = layout->itemAt(1)->widget();
    // Side by side the schedule is 440 to 680 wide and the due list 330; stacked, as wide as the page.
    left->setMinimumWidth(side ? DayPage::scheduleMin + 2 * DayDrop::margin : 0);
    // The limits include the section's own margins of 6 on either side, so contents of 440 to 680
    // need a widget of 452 to 692.
    left->setMaximumWidth(side ? DayPage::scheduleMax + 2 * DayDrop::margin : QWIDGETSIZE_MAX);
    right->setFixedWidth(side ? DayPage::dueWidth : QWIDGETSIZE_MAX);
    // setFixedWidth sets the minimum too, so the stacked case must lower it again or the due list
    // would demand the largest width Qt allows.
    if (!side)
        right->setMinimumWidth(0);
    // Side by side, the shorter section stays at the top and keeps its height; stacked, with no
    // alignment, each fills its cell.
    layout->setAlignment(left, side ? Qt::AlignTop : Qt::Alignment());
    layout->setAlignment(right, side ? Qt::AlignTop : Qt::Alignment());
    // Widths and alignment are already set by now, as they must hold even when the direction
    // stays.
    if (layout->direction() == direction)
        return false;
    layout->setDirection(direction);
    return true;
}

bool DayPageWidget::sideBySide() const
{
    // False as well while the sections row has not been built.
    return pair && static_cast<QBoxLayout *>(pair->layout())->direction() == QBoxLayout::LeftToRight;
}

void DayPageWidget::resizeEvent(QResizeEvent *event)
{
    ListPage::resizeEvent(event);
    // Turning the sections changes their row's height, so the list has to measure its rows again.
    if (arrange())
        list().doItemsLayout();
}

#include "moc_DayPageWidget.cpp"
