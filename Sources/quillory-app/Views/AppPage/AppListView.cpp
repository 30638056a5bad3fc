/*
 * Shows an app page as a scrolling list: a head row, then a feed that depends on the kind of body.
 * Every watched change in the model leads to refresh, which asks the page again for titles,
 * actions and rows, so the view keeps no copy of those answers to fall out of step. Grouped bodies
 * go through addSections, which puts headings and spaces among the rows as each stretch is read.
 * Opening the app and drafting the clean-up plan go back to the page.
 */
#include "Views/AppPage/AppListView.h"

#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/DayHeader.h"
#include "Views/Parts/MutedLabel.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Photos/PhotoRows.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowMetrics.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Space between the photo sections, and under a section's caption.
constexpr int photosGap = 22;
constexpr int captionGap = 10;

// The app's 40-pixel icon as a flat button.
class IconButton final : public QToolButton {
public:
    IconButton(QString bundleID, QWidget *parent) : QToolButton(parent), bundle(std::move(bundleID))
    {
        setAutoRaise(true);
        setFixedSize(40, 40);
    }

protected:
    // The base class's painting is not called, so the button shows no frame or hover effect, only
    // the icon, which is fainter while disabled.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.6);
        AppIcon::paint(painter, QRectF(rect()), bundle, palette());
    }

private:
    QString bundle;
};

// Groups of rows read into the feed a stretch at a time: each group's heading, and the space
// below it, before its first row, and the space below each group before the next group's
// heading, so that a stretch ends with a row, which the list scrolls to before it reads on.
template <typename Head>
void addSections(RowFeed &more, const AppListPage::Sections<Head> &body, std::function<HeadingRow(const Head &)> heading,
                 std::function<QList<ListRow>(const QList<Item> &)> rowsOf)
{
    // The callback holds its own copies of the sections and both functions, because the feed reads
    // further stretches after the caller's locals are gone. The offset is the index of the
    // stretch's first item among all the rows.
    more.add(body.rows, RowMetrics::rowsStretch, [body, heading, rowsOf](const QList<Item> &items, qsizetype offset) {
        // There has to be exactly one row for each item, as the same index is used for the made
        // rows and for finding the group.
        const QList<ListRow> made = rowsOf(items);
        QList<ListRow> rows;
        // With groups of two and three rows, row 0 gets a heading with no gap above it, row 2 gets
        // the group gap, its heading and the heading gap, and row 4 is followed by the closing gap
        // because 4 + 1 equals the count of 5. This holds wherever the stretches are split, since
        // each test uses the position in the whole body.
        for (qsizetype at = 0; at < made.size(); ++at) {
            if (body.first(offset + at)) {
                if (offset + at > 0)
                    rows.append(ListRow{SpaceRow{RowMetrics::groupGap}});
                rows.append(ListRow{heading(body.heads.at(body.groupOf(offset + at)))});
                rows.append(ListRow{SpaceRow{RowMetrics::headingGap}});
            }
            rows.append(made.at(at));
            if (offset + at + 1 == body.rows.count)
                rows.append(ListRow{SpaceRow{RowMetrics::groupGap}});
        }
        return rows;
    });
}

QList<ListRow> itemRows(const QList<Item> &items)
{
    QList<ListRow> rows;
    for (const Item &item : items)
        rows.append(ListRow{ItemRow{item}});
    return rows;
}

} // namespace

// The thumbnail loader exists for the Photos source alone and is null for the others. The body
// dereferences it only in its photos case, which the page gives for that same source.
AppListView::AppListView(const RowParts &rows, const AppListPage::Parts &parts, ModelChanges &changes, bool demo, Source source, QWidget *parent)
    : ListPage(rows, source == Source::photos ? 1100 : 760, parent), items(parts.items), page(parts, source), openAction(new QAction(this)),
      cleanupAction(new QAction(this)), pictures(source == Source::photos ? new PhotoThumbLoader(demo, this) : nullptr)
{
    openAction->setIcon(Symbols::icon(QStringLiteral("arrow.up.right"), Color::primary(palette())));
    cleanupAction->setIcon(Symbols::icon(QStringLiteral("list.bullet.clipboard"), Color::primary(palette())));
    connect(openAction, &QAction::triggered, this, [this] { page.openApp(); });
    connect(cleanupAction, &QAction::triggered, this, [this] { page.draft(); });
    using Change = PageRefresh::Change;
    // The refresher is a child of the view, so its callback does not outlive the view. It is given
    // this page's source, and the first fill is done by the direct call that follows.
    auto *refresher = new PageRefresh(changes, Change::content | Change::privacy | Change::counts | Change::day, [this] { refresh(); }, this);
    refresher->setSources({source});
    refresh();
}

QList<QAction *> AppListView::toolbarActions() const
{
    // Both actions are handed out whatever the source; refresh hides the one that does not apply.
    return {openAction, cleanupAction};
}

void AppListView::refresh()
{
    setTitles(page.title(), page.subtitle());
    const std::optional<QString> open = page.openTitle();
    openAction->setVisible(open.has_value());
    openAction->setText(open.value_or(QString()));
    openAction->setToolTip(open.value_or(QString()));
    const std::optional<AppListPage::Cleanup> offer = page.cleanup();
    cleanupAction->setVisible(offer.has_value());
    // Without an offer the action is already hidden, so its old text and state are left alone.
    if (offer) {
        cleanupAction->setText(offer->label);
        cleanupAction->setEnabled(offer->enabled);
        cleanupAction->setToolTip(offer->help());
    }
    // The head is passed as a finished row, while the body is a feed that is read as needed.
    setRows(QList<ListRow>{head()}, body());
}

ListRow AppListView::head() const
{
    // Gathers every value the head shows, so that two heads can be compared as a whole. A text or
    // colour that the builder took from elsewhere would have no part in that comparison, which is
    // why the ink colour is here too.
    struct Texts {
        QString bundle, title, line, iconHelp;
        bool installed = false;
        std::optional<QString> open, openHelp;
        QColor ink;
        bool operator==(const Texts &) const = default;
    };
    const Texts shown{bundleID(page.source()), page.title(),    page.headLine(), page.iconHelp(),
                      page.installed(),        page.openTitle(), page.openHelp(), Color::primary(palette())};
    // The page is copied into the builder and on into the click handlers, so they do not depend on
    // the view's own member. The copy still refers to the same model objects, which have to
    // outlive the row.
    return ListRow{WidgetRow::kept(QStringLiteral("head"), shown, [page = page](const Texts &texts) {
        auto *head = new QWidget;
        auto *row = new QHBoxLayout(head);
        row->setContentsMargins(0, 0, 0, 22);
        row->setSpacing(12);
        auto *icon = new IconButton(texts.bundle, head);
        icon->setObjectName(QStringLiteral("appIcon"));
        icon->setEnabled(texts.installed);
        icon->setToolTip(texts.iconHelp);
        // Only the app's icon shows: its help says what it does.
        icon->setAccessibleName(texts.iconHelp);
        QObject::connect(icon, &QToolButton::clicked, head, [page] { page.openApp(); });
        row->addWidget(icon, 0, Qt::AlignVCenter);

        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto *name = new QLabel(texts.title, head);
        name->setObjectName(QStringLiteral("appName"));
        name->setFont(pixelFont(20, QFont::DemiBold));
        QLabel *line = mutedLabel(texts.line, 13);
        line->setObjectName(QStringLiteral("headLine"));
        line->setWordWrap(true);
        // Leaves room for two lines of text and two spare pixels, so a long line wraps once and
        // cannot make the head any taller.
        line->setMaximumHeight(2 * line->fontMetrics().lineSpacing() + 2);
        lines->addWidget(name);
        lines->addWidget(line);
        row->addLayout(lines, 1);
        row->addSpacing(12);
        // The title has a value only while the app is installed, so without it the head has no
        // button and its icon is disabled.
        if (texts.open) {
            auto *button = new QPushButton(Symbols::icon(QStringLiteral("arrow.up.right"), texts.ink), *texts.open, head);
            button->setObjectName(QStringLiteral("openButton"));
            button->setToolTip(texts.openHelp.value_or(QString()));
            QObject::connect(button, &QPushButton::clicked, head, [page] { page.openApp(); });
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        return head;
    })};
}

RowFeed AppListView::body() const
{
    RowFeed more;
    switch (page.body()) {
    case AppListPage::Body::calendar:
        // The row maker looks up people through the view, so the view has to be alive whenever a
        // further stretch is read.
        addSections<AppListPage::Day>(
            more, page.calendarBody(),
            [](const AppListPage::Day &day) {
                return HeadingRow{.style = HeadingRow::Style::day, .label = DayHeader::word(day.day, day.offset), .detail = DayHeader::date(day.day)};
            },
            [this](const QList<Item> &events) {
                // The people of a stretch's events are looked up together.
                const EventRow::People people = EventRow::peopleOf(items, events);
                QList<ListRow> rows;
                for (const Item &event : events)
                    rows.append(ListRow{EventRow::of(event, people, false, false, false)});
                return rows;
            });
        break;
    case AppListPage::Body::reminders:
        // Each reminders heading has a dot, and the colour passed with it may be missing, as for a
        // list first met among the rows.
        addSections<AppListPage::Group>(
            more, page.remindersBody(),
            [](const AppListPage::Group &group) { return HeadingRow{.label = group.name, .count = group.count, .dot = true, .color = group.colorHex}; },
            [](const QList<Item> &reminders) {
                QList<ListRow> rows;
                for (const Item &reminder : reminders)
                    rows.append(ListRow{ReminderRow{reminder, true, false}});
                return rows;
            });
        break;
    case AppListPage::Body::contacts:
        // Contacts have no groups, so they skip addSections and the offset goes unused.
        more.add(page.contactsBody(), RowMetrics::rowsStretch, [](const QList<Item> &contacts, qsizetype) {
            QList<ListRow> people;
            for (const Item &contact : contacts)
                people.append(ListRow{PersonRow{contact, std::nullopt}});
            return people;
        });
        break;
    case AppListPage::Body::photos: {
        const AppListPage::Photos photos = page.photosBody();
        // Both grids are built the same way but under different keys, as a favourite photo can be
        // in each of them. The feed is captured by reference, which works because the function is
        // used only within this case.
        const auto section = [this, &more](const QString &key, const QString &caption, const ItemPages &items) {
            more.add({ListRow{HeadingRow{.style = HeadingRow::Style::caption, .label = caption}}, ListRow{SpaceRow{captionGap}}});
            PhotoRows::add(more, key, items, AppListPage::photoSize, *pictures);
        };
        // Without favourites the caption, the grid and the gap are all left out, and the latest
        // photos come first.
        if (photos.favoritesLabel) {
            section(QStringLiteral("favorites"), *photos.favoritesLabel, photos.favorites);
            more.add({ListRow{SpaceRow{photosGap}}});
        }
        section(QStringLiteral("latest"), photos.latestLabel, photos.latest);
        break;
    }
    case AppListPage::Body::grouped: {
        const AppListPage::Sections<AppListPage::Group> groups = page.groupedBody();
        // The quiet row stands alone, because the sections added next then have no rows and so no
        // headings.
        if (groups.heads.isEmpty())
            more.add({Quiet::row(QStringLiteral("quiet"), page.nothingYet())});
        addSections<AppListPage::Group>(
            more, groups, [](const AppListPage::Group &group) { return HeadingRow{.label = group.name, .count = group.count}; }, itemRows);
        break;
    }
    }
    return more;
}

#include "moc_AppListView.cpp"
