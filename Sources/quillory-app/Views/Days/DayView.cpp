/*
 * Turns one DayPage reading per refresh into the rows of the list: the card, the two sections held
 * together in one row, then the activity heading and its lines. Each widget row carries two
 * functions, one that makes its widget and one that puts a newer reading into a widget already
 * made and answers no when it cannot. Both hold copies of the reading, because the DayPage it came
 * from is gone when refresh() returns. The sections' holder is remembered in `pair`, through which
 * arrange() turns it from columns to a stack and back as the width changes.
 */
#include "Views/Days/DayView.h"

#include "Model/ItemActions.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Views/Days/DayPage.h"
#include "Views/Days/DaySections.h"
#include "Views/Parts/AppIconView.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionHead.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Rows/RowParts.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

// The text format is set to plain because titles come from the user's events: a QLabel left to
// detect the format would draw a title such as "<b>Lunch</b>" as markup.
QLabel *plainLabel(const QString &text, qreal size, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(size, weight));
    return label;
}

// The next-up card as one button that opens Calendar, named by the card's lines.
class CardButton final : public QAbstractButton {
public:
    // The labels are made empty and filled by setCard(), so the first card and each later one take
    // the same path. That call must stay last, since it writes through the three label pointers.
    CardButton(ItemActions &actions, const NextUpCard &card)
    {
        setObjectName(QStringLiteral("nextUpCard"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(NextUpCard::help);
        // Tab reaches it, a click does not take the focus from where the keyboard was.
        FocusRing::reach(*this);
        // `actions` is held by reference and so must outlive the button.
        connect(this, &QAbstractButton::clicked, this, [&actions] { actions.open(bundleID(Source::calendar)); });

        auto *row = new QHBoxLayout(this);
        // The left margin leaves room for the bar that paintEvent() draws: 14 before it, 4 for the
        // bar and 14 after it, so the text starts at 32. The two places must change together.
        row->setContentsMargins(14 + 4 + 14, 12, 14, 12);
        row->setSpacing(14);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(4);
        line = plainLabel(QString(), 12, QFont::DemiBold, this);
        line->setObjectName(QStringLiteral("nextUpLine"));
        QPalette tinted = line->palette();
        tinted.setColor(QPalette::WindowText, Color::accent(tinted));
        line->setPalette(tinted);
        title = plainLabel(QString(), 19, QFont::DemiBold, this);
        title->setObjectName(QStringLiteral("nextUpTitle"));
        // Made without a parent; the button becomes its parent once `lines` is added to `row`.
        details = mutedLabel(QString(), 12.5);
        details->setObjectName(QStringLiteral("nextUpDetails"));
        lines->addWidget(line);
        lines->addWidget(title);
        lines->addWidget(details);
        row->addLayout(lines, 1);
        auto *icon = new AppIconView(26, this);
        icon->setApp(bundleID(Source::calendar));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        setCard(card);
    }

    // Puts a card into the existing labels. The accessible name is joined anew because the button
    // has no text of its own, and update() is needed for the bar: it is painted rather than a
    // child widget, so a change of colour alone would not redraw it.
    void setCard(const NextUpCard &card)
    {
        colour = card.event.colorHex;
        line->setText(card.line);
        title->setText(card.title);
        details->setText(card.details);
        setAccessibleName(QStringList{card.line, card.title, card.details}.join(QStringLiteral(", ")));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The event's colour as a bar 4 wide down the row's leading edge.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        // The bar keeps to the row's margins of 12 above and below: on a card 90 high it runs from
        // 12 to 78.
        bar.addRoundedRect(QRectF(14, 12, 4, height() - 24), 2, 2);
        painter.fillPath(bar, Color::fromHex(colour, Color::secondary(palette())));
        // Painted last, over the bar, with the same radius as the panel that card() puts around
        // the button.
        FocusRing::paint(painter, *this, QRectF(rect()), RowMetrics::panelRadius);
    }

private:
    // Kept from setCard() for paintEvent() to read; none when the event carries no colour.
    std::optional<QString> colour;
    QLabel *line = nullptr;
    QLabel *title = nullptr;
    QLabel *details = nullptr;
};

} // namespace

// `parts` itself is not kept: its page parts are copied and `blocks` stays a reference, so the
// TimeBlocks must outlive the view.
DayView::DayView(const RowParts &rows, const Parts &parts, int offset, QWidget *parent)
    : ListPage(rows, DayPage::widest, parent), rowParts(rows), pageParts(parts.page), blocks(parts.blocks), offset(offset)
{
    setObjectName(offset == 0 ? QStringLiteral("todayPage") : QStringLiteral("tomorrowPage"));
    using Change = PageRefresh::Change;
    // Today's now line, past and current events and the countdown move with the minute.
    new PageRefresh(parts.changes, Change::content | Change::privacy | Change::day | (offset == 0 ? Change::minute : Change{}), [this] { refresh(); }, this);
    refresh();
}

// All rows come from a single DayPage, so the card, the sections and the activity agree with one
// another. Each gap of 22 is added only with its optional part: a page with neither card nor
// activity is the sections row alone.
void DayView::refresh()
{
    const DayPage page(pageParts, offset);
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

// Call only when page.nextUp() holds a card, as refresh() checks; it is dereferenced here.
ListRow DayView::card(const DayPage &page) const
{
    const NextUpCard shown = *page.nextUp();
    return ListRow{WidgetRow{QStringLiteral("nextUp"),
                             [shown, &actions = rowParts.actions()] { return static_cast<QWidget *>(new Panel(new CardButton(actions, shown), RowMetrics::panelRadius, true)); },
                             [shown](QWidget &panel) {
                                 auto *button = panel.findChild<CardButton *>();
                                 if (button)
                                     button->setCard(shown);
                                 return button != nullptr;
                             }}};
}

// The two sections share one row of the list because separate rows could not stand side by side.
// Not const, since making the widget sets `pair` and arranges it.
ListRow DayView::sections(const DayPage &page)
{
    const Schedule schedule = page.schedule();
    const DueList due = page.due();
    return ListRow{WidgetRow{QStringLiteral("sections"),
                             [self = QPointer<DayView>(this), schedule, due] {
                                 auto *holder = new QWidget;
                                 holder->setObjectName(QStringLiteral("dayColumns"));
                                 auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, holder);
                                 layout->setContentsMargins(0, 0, 0, 0);
                                 layout->setSpacing(DayPage::between);
                                 // The stretch of 1 against 0 gives the schedule the width that
                                 // the due list leaves over.
                                 layout->addWidget(new ScheduleSection(self->rowParts, self->blocks, schedule), 1, Qt::AlignTop);
                                 layout->addWidget(new DueSection(self->rowParts, due), 0, Qt::AlignTop);
                                 // arrange() works on `pair` and takes the sections from its
                                 // layout by index, so it can run only after both were added,
                                 // schedule first, and `pair` was set.
                                 self->pair = holder;
                                 self->arrange();
                                 return holder;
                             },
                             [schedule, due](QWidget &holder) {
                                 auto *left = holder.findChild<ScheduleSection *>();
                                 auto *right = holder.findChild<DueSection *>();
                                 // One refusal refuses the whole row. The due list is not tried
                                 // after the schedule says no, and a schedule already renewed is
                                 // of no account when the due list then says no.
                                 return left && right && left->renew(schedule) && right->renew(due);
                             }}};
}

// Call only when page.activity() holds a value. The heading counts all() while the rows come from
// shown(), so the number need not match the rows below it.
QList<ListRow> DayView::activity(const DayPage &page) const
{
    const TouchedToday touched = *page.activity();
    const SectionHead::Content head{TouchedToday::heading, std::nullopt, TouchedToday::symbol, qint64(touched.all().size())};
    QList<ListRow> rows{ListRow{WidgetRow{QStringLiteral("activity"),
                                          [head] {
                                              auto *shown = new SectionHead(head);
                                              shown->setObjectName(QStringLiteral("activity"));
                                              return static_cast<QWidget *>(shown);
                                          },
                                          [head](QWidget &shown) {
                                              auto *heading = qobject_cast<SectionHead *>(&shown);
                                              if (heading)
                                                  heading->setContent(head);
                                              return heading != nullptr;
                                          }}},
                        ListRow{SpaceRow{DayPage::sectionGap}}};
    for (const TouchedToday::Line &line : touched.shown()) {
        // The line's wording stands as the row's title.
        Item shown = line.item;
        shown.title = line.text;
        ItemRow row{.item = shown, .line = QString(), .trail = TouchedToday::time(line), .look = ItemRow::Look::activity};
        // A line that stands for several items has no single one to open, so it leads to the saves
        // pane; a line with a count of 1 gets no action here. The QPointer lets the row outlive
        // the navigation.
        if (line.count > 1)
            row.action = [navigation = QPointer<Navigation>(&rowParts.navigation())] {
                if (navigation)
                    navigation->setSelection(Pane{Pane::Kind::saves});
            };
        rows.append(ListRow{row});
    }
    return rows;
}

// The answer tells the caller whether the direction turned, not whether widths were set. Widths
// and alignments are set before the directions are compared, because a new holder starts left to
// right: on a wide page the direction already fits, yet its sections still have no limits.
bool DayView::arrange()
{
    // Null until the sections are first made, and again once their holder is deleted.
    if (!pair)
        return false;
    auto *layout = static_cast<QBoxLayout *>(pair->layout());
    // The column's width by the page's own, which is set before the list's viewport follows it.
    const int width = list().contentRect(QRect(0, 0, this->width() - list().verticalScrollBar()->sizeHint().width(), 0)).width();
    // At a width of 800, side by side, the due list takes 330 and the gap 20, which leaves 450 for
    // the schedule.
    const bool side = DayPage::sideBySide(width);
    const QBoxLayout::Direction direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    QWidget *left = layout->itemAt(0)->widget();
    QWidget *right = layout->itemAt(1)->widget();
    // Side by side the schedule is 440 to 680 wide and the due list 330; stacked, as wide as the page.
    left->setMinimumWidth(side ? DayPage::scheduleMin : 0);
    left->setMaximumWidth(side ? DayPage::scheduleMax : QWIDGETSIZE_MAX);
    right->setFixedWidth(side ? DayPage::dueWidth : QWIDGETSIZE_MAX);
    // setFixedWidth() sets the minimum along with the maximum, so without this a stacked due list
    // would demand QWIDGETSIZE_MAX as its least width.
    if (!side)
        right->setMinimumWidth(0);
    // AlignTop keeps the shorter column at its own height; with no alignment a stacked section
    // fills its cell.
    layout->setAlignment(left, side ? Qt::AlignTop : Qt::Alignment());
    layout->setAlignment(right, side ? Qt::AlignTop : Qt::Alignment());
    if (layout->direction() == direction)
        return false;
    layout->setDirection(direction);
    return true;
}

// Read from the layout rather than worked out from the width, so it is no while there are no
// sections.
bool DayView::sideBySide() const
{
    return pair && static_cast<QBoxLayout *>(pair->layout())->direction() == QBoxLayout::LeftToRight;
}

// The rows are laid out again only when the direction turned, since the sections row is then as
// high as both sections together instead of the higher one, or the reverse.
void DayView::resizeEvent(QResizeEvent *event)
{
    ListPage::resizeEvent(event);
    if (arrange())
        list().doItemsLayout();
}

#include "moc_DayView.cpp"
