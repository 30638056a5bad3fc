#include "Views/AppPage/AppListView.h"

#include "Model/AppModel.h"
#include "Symbols.h"
#include "Views/AppPage/AppList.h"
#include "Views/Days/DayHeader.h"
#include "Views/Days/Quiet.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ItemList.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/RowsPanel.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Rows/PersonRow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rough height of a row before it is built.
constexpr int rowEstimate = 48;

// The app's 40-pixel icon as a flat button.
class IconButton final : public QToolButton {
public:
    IconButton(QString bundleID, QWidget *parent) : QToolButton(parent), bundle(std::move(bundleID))
    {
        setAutoRaise(true);
        setFixedSize(40, 40);
    }

protected:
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

ItemList *itemRows(AppModel &model, const QList<Item> &items)
{
    auto *list = new ItemList(model);
    QList<ItemRow> rows;
    rows.reserve(items.size());
    for (const Item &item : items)
        rows.append(ItemRow{item});
    list->setRows(std::move(rows));
    return list;
}

} // namespace

AppListView::AppListView(AppModel &model, Source source, QWidget *parent)
    : ListPage(source == Source::photos ? 1100 : 760, parent), model(&model), shown(source), openAction(new QAction(this)),
      cleanupAction(new QAction(this))
{
    openAction->setIcon(Symbols::icon(QStringLiteral("arrow.up.right"), Color::primary(palette())));
    cleanupAction->setIcon(Symbols::icon(QStringLiteral("list.bullet.clipboard"), Color::primary(palette())));
    connect(openAction, &QAction::triggered, this, [this] {
        if (this->model)
            AppList(*this->model, shown).openApp();
    });
    // The plan of the last drawing is the one handed on.
    connect(cleanupAction, &QAction::triggered, this, [this] {
        if (!this->model)
            return;
        const AppList page(*this->model, shown);
        if (const std::optional<AppList::Cleanup> offer = page.cleanup())
            page.draft(*offer);
    });
    for (auto signal : {&AppModel::countsChanged, &AppModel::revisionChanged, &AppModel::enabledChanged, &AppModel::privateIDsChanged,
                        &AppModel::privateHandlesChanged, &AppModel::unlockedUntilChanged, &AppModel::nowChanged})
        connect(&model, signal, this, &AppListView::refresh);
    refresh();
}

QList<QAction *> AppListView::toolbarActions() const
{
    return {openAction, cleanupAction};
}

void AppListView::refresh()
{
    if (!model)
        return;
    const AppList page(*model, shown);
    setTitles(page.title(), page.subtitle());
    const std::optional<QString> open = page.openTitle();
    openAction->setVisible(open.has_value());
    openAction->setText(open.value_or(QString()));
    openAction->setToolTip(open.value_or(QString()));
    const std::optional<AppList::Cleanup> cleanup = page.cleanup();
    cleanupAction->setVisible(cleanup.has_value());
    if (cleanup) {
        cleanupAction->setText(cleanup->label);
        cleanupAction->setEnabled(cleanup->enabled());
        cleanupAction->setToolTip(cleanup->help());
    }
    setContent({head()}, body());
}

QWidget *AppListView::head() const
{
    const AppList page(*model, shown);
    auto *head = new QWidget;
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 22);
    row->setSpacing(12);
    auto *icon = new IconButton(bundleID(shown), head);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setEnabled(page.installed());
    icon->setToolTip(page.iconHelp());
    connect(icon, &QToolButton::clicked, head, [page] { page.openApp(); });
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(page.title(), head);
    name->setObjectName(QStringLiteral("appName"));
    name->setFont(pixelFont(20, QFont::DemiBold));
    auto *line = RowsPanel::muted(page.headLine(), 13);
    line->setObjectName(QStringLiteral("headLine"));
    line->setWordWrap(true);
    line->setMaximumHeight(2 * line->fontMetrics().lineSpacing() + 2);
    texts->addWidget(name);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    if (const std::optional<QString> open = page.openTitle()) {
        auto *button = new QPushButton(Symbols::icon(QStringLiteral("arrow.up.right"), Color::primary(palette())), *open, head);
        button->setObjectName(QStringLiteral("openButton"));
        button->setToolTip(page.openHelp().value_or(QString()));
        connect(button, &QPushButton::clicked, head, [page] { page.openApp(); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    return head;
}

QList<LazyColumn::Part> AppListView::body() const
{
    AppModel &model = *this->model;
    const AppList page(model, shown);
    QList<LazyColumn::Part> parts;
    auto rows = [&model](QList<Item> items) { return [&model, items = std::move(items)] { return RowsPanel::panel(itemRows(model, items)); }; };
    switch (page.body()) {
    case AppList::Body::calendar:
        for (const AppList::Day &day : page.calendarBody()) {
            parts.append({[&model, day] { return RowsPanel::group(new DayHeader(day.day, day.offset), RowsPanel::panel(itemRows(model, day.events))); },
                          int(day.events.size()) * rowEstimate + 60});
        }
        break;
    case AppList::Body::reminders:
        for (const AppList::Group &group : page.remindersBody()) {
            parts.append({[&model, group] {
                              const QColor dot = Color::fromHex(group.colorHex, Color::secondary(QPalette()));
                              return RowsPanel::group(RowsPanel::heading(group.name, group.count, dot), RowsPanel::panel(itemRows(model, group.items)));
                          },
                          int(group.items.size()) * rowEstimate + 60});
        }
        break;
    case AppList::Body::contacts: {
        const QList<Item> contacts = page.contactsBody();
        parts.append({[&model, contacts] {
                          auto *list = new PersonList(model);
                          QList<PersonRow> people;
                          for (const Item &contact : contacts)
                              people.append(PersonRow{contact, std::nullopt});
                          list->setRows(people);
                          return RowsPanel::panel(list);
                      },
                      int(contacts.size()) * rowEstimate + 8});
        break;
    }
    case AppList::Body::photos: {
        // Photo grids join here; until then the photos are rows.
        const AppList::Photos photos = page.photosBody();
        auto section = [rows](const QString &label, const QList<Item> &items) {
            return [label, build = rows(items)] {
                auto *block = new QWidget;
                auto *column = new QVBoxLayout(block);
                column->setContentsMargins(0, 0, 0, 22);
                column->setSpacing(10);
                column->addWidget(new SectionLabel(label));
                column->addWidget(build());
                return block;
            };
        };
        if (photos.favoritesLabel)
            parts.append({section(*photos.favoritesLabel, photos.favorites), int(photos.favorites.size()) * rowEstimate + 50});
        parts.append({section(photos.latestLabel, photos.latest), int(photos.latest.size()) * rowEstimate + 50});
        break;
    }
    case AppList::Body::grouped: {
        const QList<AppList::Group> groups = page.groupedBody();
        if (groups.isEmpty()) {
            const QString quiet = page.nothingYet();
            parts.append({[quiet] { return new Quiet(quiet); }, 50});
        }
        for (const AppList::Group &group : groups) {
            parts.append({[&model, group] { return RowsPanel::group(RowsPanel::heading(group.name, group.count), RowsPanel::panel(itemRows(model, group.items))); },
                          int(group.items.size()) * rowEstimate + 60});
        }
        break;
    }
    }
    return parts;
}

#include "moc_AppListView.cpp"
