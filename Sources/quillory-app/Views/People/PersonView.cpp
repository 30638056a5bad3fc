/*
 * Turns what the model knows of one person into a fresh list of rows each time the page is drawn.
 * refresh() builds a PersonPage, takes the titles from it and appends spaces, head, buttons and
 * sections from top to bottom; of all that, the view itself keeps only movesAt for later. A
 * PageRefresh calls refresh() for changes of content, privacy or day, while clock ticks reach it
 * only once movesAt has passed. A click on a button goes through PersonPage::run with the person
 * and the action the button was built from.
 */
#include "Views/People/PersonView.h"

#include "Model/DisplayTime.h"
#include "Model/PageRefresh.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/People/PersonPage.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Rows/RowParts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The page's space above and below its column and between its parts.
constexpr int marginY = 22;
constexpr int between = 22;
// The note of a person who is not here stands 28 clear of every edge.
constexpr int missingMargin = 28;

// One of the head's buttons: the app's icon and the title on a faint capsule, all of it the
// click target.
class ActionButton final : public QAbstractButton {
public:
    ActionButton(const QString &title, QString bundleID, QWidget *parent) : QAbstractButton(parent), bundle(std::move(bundleID))
    {
        setObjectName(QStringLiteral("personAction"));
        setText(title);
        // Tab reaches it, a click does not take the focus from where the keyboard was.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // Fixed both ways, the button gets exactly its sizeHint from the layout, and spare width
        // goes to the stretch at the end of the bar.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The paddings, the icon and the gap take 2 × 11 + 16 + 6 = 44 beside the title, and the
        // height is at least 2 × 6 + 16 = 28. The font has to be the one paintEvent sets, or the
        // title is measured at another width than it is drawn.
        const QFontMetrics metrics(titleFont());
        return {2 * padX + iconSide + spacing + metrics.horizontalAdvance(text()), 2 * padY + std::max(iconSide, metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape(rect());
        QPainterPath capsule;
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        painter.fillPath(capsule, Color::withOpacity(Color::primary(palette()), 0.07));
        const qreal middle = height() / 2.0;
        AppIcon::paint(painter, QRectF(padX, middle - iconSide / 2.0, iconSide, iconSide), bundle, palette());
        painter.setFont(titleFont());
        painter.setPen(Color::primary(palette()));
        painter.drawText(QRectF(padX + iconSide + spacing, 0, width() - padX - iconSide - spacing, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
        if (hasFocus()) {
            constexpr qreal ring = 2;
            painter.setPen(QPen(Color::accent(palette()), ring));
            painter.setBrush(Qt::NoBrush);
            // A pen of 2 lies half on each side of its path, so the path moves in by 1; on the
            // widget's edge the outer half of the ring would be clipped.
            const QRectF inside = shape.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
            painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
        }
    }

    bool hitButton(const QPoint &pos) const override
    {
        // QAbstractButton asks this for a mouse press, so the corners outside the round ends do
        // not react. The shape has to stay the same as the capsule in paintEvent.
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        return capsule.contains(pos);
    }

private:
    static constexpr int iconSide = 16;
    static constexpr int spacing = 6;
    static constexpr int padX = 11;
    static constexpr int padY = 6;

    QFont titleFont() const { return pixelFont(12.5, QFont::Medium, font()); }

    QString bundle;
};

ListRow headRow(const Item &person)
{
    // The builder captures nothing and works from the pair alone, so anything more the head should
    // show has to be added to the pair as well.
    return ListRow{WidgetRow::kept(QStringLiteral("head"), std::pair(person.title, person.snippet), [](const std::pair<QString, QString> &shown) {
        const QString &name = shown.first;
        const QString &snippet = shown.second;
        auto *head = new QWidget;
        auto *row = new QHBoxLayout(head);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        row->addWidget(new Avatar(name, 56, head), 0, Qt::AlignVCenter);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(3);
        auto *title = new QLabel(name, head);
        title->setObjectName(QStringLiteral("personName"));
        // Left to itself a QLabel guesses the format, and a name that looks like markup would be
        // rendered as such.
        title->setTextFormat(Qt::PlainText);
        QFont font = pixelFont(26, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
        title->setFont(font);
        lines->addWidget(title);
        // Without a snippet no label is made, so no empty line and no gap of 3 push the name off
        // the middle of the avatar.
        if (!snippet.isEmpty()) {
            QLabel *line = mutedLabel(snippet, 13);
            line->setObjectName(QStringLiteral("personSnippet"));
            lines->addWidget(line);
        }
        row->addLayout(lines);
        row->addStretch(1);
        return head;
    })};
}

ListRow actionRow(ItemActions &to, const Item &person, const QList<PersonPage::Action> &actions)
{
    using Shown = std::pair<Item, QList<PersonPage::Action>>;
    // The whole item is part of the value, because a click hands it on to PersonPage::run.
    return ListRow{WidgetRow::kept(QStringLiteral("actions"), Shown(person, actions), [to = &to](const Shown &shown) {
        auto *bar = new QWidget;
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (const PersonPage::Action &action : shown.second) {
            auto *button = new ActionButton(action.title, action.bundleID, bar);
            // The slot holds its own copies of the person and the action, since `shown` is a
            // reference that need not outlast this call. `to` stays a pointer, so the ItemActions
            // has to outlive the bar; with the bar as context the connection ends when the bar is
            // destroyed.
            QObject::connect(button, &QAbstractButton::clicked, bar,
                             [to, person = shown.first, action] { PersonPage::run(*to, person, action); });
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        row->addStretch(1);
        return bar;
    })};
}

} // namespace

// Apart from the id, which is the page's own, the members set here are references, so the objects
// behind them have to outlive the page.
PersonView::PersonView(const RowParts &rows, const ItemQueries &items, const PrivacyGate &privacy, ModelChanges &changes, QString id, QWidget *parent)
    : ListPage(rows, PersonPage::widest, parent), items(items), privacy(privacy), time(rows.time), actions(rows.actions()), id(std::move(id))
{
    setObjectName(QStringLiteral("personPage"));
    using Change = PageRefresh::Change;
    auto *refresher = new PageRefresh(changes, Change::content | Change::privacy | Change::day, [this] { refresh(); }, this);
    // Ticks redraw nothing until an event of "Coming up together" has ended.
    PageRefresh::forward(time, &DisplayTime::nowChanged, refresher, [this, refresher] {
        // The comparison is strict: for an event that ends at 15:00 a tick at exactly 15:00 does
        // nothing and the next one after it asks for the redraw. With no such event movesAt is
        // empty and ticks are ignored.
        if (movesAt && time.now() > *movesAt)
            refresher->request();
    });
    // The first drawing happens here and not through the refresher, so the page has its rows and
    // movesAt as soon as it is constructed.
    refresh();
}

void PersonView::refresh()
{
    const PersonPage page(items, privacy, time, id);
    // Set ahead of the early return below, so that the tick handler does not go on testing a time
    // left from an earlier drawing.
    movesAt = page.movesAt();
    setTitles(page.title(), page.subtitle());
    QList<ListRow> rows;
    if (!page.here()) {
        // The space is what is left of the 28 after RowMetrics::pageMarginY, so the two together
        // make the full margin; marginY is treated the same way further down.
        rows.append(ListRow{SpaceRow{missingMargin - RowMetrics::pageMarginY}});
        rows.append(Quiet::row(QStringLiteral("missing"), PersonPage::missing()));
        setRows(std::move(rows));
        return;
    }
    // Points into `page`, which lives to the end of this function; here() has just shown that the
    // contact is set.
    const Item &person = *page.contact();
    rows.append(ListRow{SpaceRow{marginY - RowMetrics::pageMarginY}});
    rows.append(headRow(person));
    rows.append(ListRow{SpaceRow{between}});
    rows.append(actionRow(actions, person, page.actions()));
    // The events of all sections are gathered first, so that one peopleOf lookup serves both the
    // coming and the past ones.
    QList<Item> events;
    for (const PersonPage::Section &section : page.sections()) {
        if (section.events)
            events += section.items;
    }
    const EventRow::People people = EventRow::peopleOf(items, events);
    for (const PersonPage::Section &section : page.sections()) {
        rows.append(ListRow{SpaceRow{between}});
        // The heading carries the full count, not the number of rows below it: an app with 30
        // items shows 30 here over at most 12 rows.
        rows.append(ListRow{HeadingRow{.style = HeadingRow::Style::app, .label = section.label, .bundleID = section.bundleID, .count = section.count}});
        rows.append(ListRow{SpaceRow{RowMetrics::headingGap}});
        for (const Item &item : section.items)
            rows.append(section.events ? ListRow{EventRow::of(item, people, section.past, false, true)} : ListRow{ItemRow{item}});
    }
    if (const std::optional<QString> &nothing = page.nothing()) {
        rows.append(ListRow{SpaceRow{between}});
        rows.append(Quiet::row(QStringLiteral("nothing"), *nothing));
    }
    rows.append(ListRow{SpaceRow{marginY - RowMetrics::pageMarginY}});
    setRows(std::move(rows));
}

#include "moc_PersonView.cpp"
