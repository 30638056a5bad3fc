#include "Views/Home/HomeView.h"

#include "Model/AlertList.h"
#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/PageRefresh.h"
#include "Views/AddLine/HomeBar.h"
#include "Views/Home/ChipRow.h"
#include "Views/Home/CustomizeBar.h"
#include "Views/Home/HomeSlot.h"
#include "Views/Home/MasonryLayout.h"
#include "Views/Home/NothingOn.h"
#include "Views/Home/StatStripView.h"
#include "Views/Home/SymbolChip.h"
#include "Views/Parts/Chip.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ElidedLabel.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Parts/Motion.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/PlainTip.h"
#include "Views/Parts/RasterBands.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

HomePage::Parts HomeView::pageParts(const Parts &parts)
{
    const RowParts &rows = parts.cards.rows;
    return {.time = rows.time,
            .sources = rows.menu.sources,
            .home = parts.home,
            .actions = rows.actions(),
            .isInstalled = parts.isInstalled,
            .addedApps = parts.addedApps,
            .removeApp = parts.removeApp};
}

CardMenu::Parts HomeView::menuParts(const Parts &parts)
{
    const RowParts &rows = parts.cards.rows;
    return {.home = parts.home, .actions = rows.actions(), .navigation = rows.navigation(), .sources = rows.menu.sources, .readAgain = parts.readAgain};
}

StatStrip::Parts HomeView::stripParts(const Parts &parts)
{
    const RowParts &rows = parts.cards.rows;
    return {.time = rows.time,
            .sources = rows.menu.sources,
            .days = rows.days,
            .items = parts.cards.items,
            .navigation = rows.navigation(),
            .actions = rows.actions(),
            .sourceMenu = parts.sourceMenu};
}

HomeView::HomeView(const Parts &parts, QWidget *parent)
    : Page(parent), parts(parts), forPage(pageParts(parts)), forMenu(menuParts(parts)), scroll(new QScrollArea(this)), content(new QWidget), line(parts.bar()),
      nothing(new NothingOn(parts.cards.rows.navigation())), counts(new StatStripView(stripParts(parts))), customize(new CustomizeBar(parts.home)), grid(new QWidget), masonry(new MasonryLayout(1, HomePage::gap, grid)),
      width(Masonry::unmeasuredWidth)
{
    setObjectName(QStringLiteral("homeView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RasterBands::drawInBands(*scroll->verticalScrollBar());

    // The content, centred and at most 1280 wide, inside a page that fills the width.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("homePage"));
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(content, 0, Qt::AlignTop);
    content->setMaximumWidth(int(HomePage::widest));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    content->installEventFilter(this);

    // The grid reaches out into the left inset by the remove buttons' overhang, so that they
    // stand whole over the corners of the left column's cards; its cards keep the inset.
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(int(HomePage::sideInset) - HomeSlot::overhang, 22, int(HomePage::sideInset), 32);
    stack->setSpacing(18);
    auto *above = new QVBoxLayout;
    above->setContentsMargins(HomeSlot::overhang, 0, 0, 0);
    above->setSpacing(18);
    above->addWidget(makeHeader());
    above->addWidget(line);
    above->addWidget(nothing);
    above->addWidget(counts);
    stack->addLayout(above);
    grid->setObjectName(QStringLiteral("homeGrid"));
    // The bar stands in the grid above the cards, so that the cards glide as it comes and goes.
    customize->setParent(grid);
    customize->hide();
    grid->installEventFilter(this);
    masonry->setContentsMargins(HomeSlot::overhang, 0, 0, 0);
    stack->addWidget(grid);
    stack->addStretch(1);
    scroll->setWidget(page);

    using Change = PageRefresh::Change;
    // The date line and the counts follow each tick: an event that ends within a minute leaves
    // the counts then. Only what changed is drawn again.
    refresher = new PageRefresh(parts.cards.rows.menu.changes, Change::arrangement | Change::access, [this] { refresh(); }, this);
    refresher->follow(parts.home, &HomeLayout::customizingHomeChanged).follow(parts.cards.rows.time, &DisplayTime::nowChanged);
    // The activity count takes in every source. Its drawing waits for the cards' own refreshes
    // of the same change, so that the cards built again hand it what they read.
    new PageRefresh(parts.cards.rows.menu.changes, Change::content | Change::privacy | Change::day | Change::zone, [this] { refresher->request(); }, this);
    refresh();
}

void HomeView::followContent(HomeSlot &cell)
{
    using Change = PageRefresh::Change;
    const HomeCardID card = cell.id();
    const QList<Source> read = HomeCards::reads(card);
    const bool clocks = card == HomeCardID::clocks || card == HomeCardID::alarms;
    if (read.isEmpty() && !clocks)
        return;
    // The clock cards count what the clock store keeps; their times tick on their own.
    const PageRefresh::Changes changes = clocks ? Change::clocks | Change::zone | Change::day : Change::content | Change::privacy | Change::day | Change::zone;
    auto *follower = new PageRefresh(parts.cards.rows.menu.changes, changes, [this, card] {
        stale.insert(card);
        refresher->request();
    }, &cell);
    if (!read.isEmpty())
        follower->setSources(read);
    if (card == HomeCardID::alerts)
        follower->follow(parts.cards.alerts, &AlertList::dismissedChanged);
}

QString HomeView::title() const
{
    return parts.title();
}

QWidget *HomeView::makeHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("homeHeader"));
    // The header never widens the page: too narrow even for the icon chips beside the cut
    // greeting, the chips show cut.
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The greeting and the date line end in an ellipsis before the chips are cut.
    greetingLabel = new ElidedLabel(1.0, header);
    greetingLabel->setObjectName(QStringLiteral("greeting"));
    greetingLabel->setTextFormat(Qt::PlainText);
    QFont big = pixelFont(28, QFont::Bold);
    big.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    greetingLabel->setFont(big);
    texts->addWidget(greetingLabel);

    auto *date = new QHBoxLayout;
    date->setSpacing(8);
    const QFont small = pixelFont(14);
    const auto label = [&](const char *name, QColor (*ink)(const QPalette &)) {
        auto *text = new ElidedLabel(1.0, header);
        text->setObjectName(QLatin1String(name));
        text->setTextFormat(Qt::PlainText);
        text->setFont(small);
        Color::ink(*text, ink);
        date->addWidget(text);
        return text;
    };
    dateLabel = label("dateLine", Color::secondary);
    placeLabel = label("zonePlace", Color::accent);
    machineLabel = label("machineTime", Color::tertiary);
    texts->addLayout(date);
    row->addLayout(texts);
    row->addSpacing(12);
    chipRow = new ChipRow(header);
    row->addWidget(chipRow, 1);
    return header;
}

QList<HomeSlot *> HomeView::gridSlots()
{
    buildGrid();
    QList<HomeSlot *> list;
    for (int k = 0; k < masonry->count(); ++k) {
        if (auto *cell = qobject_cast<HomeSlot *>(masonry->itemAt(k)->widget()))
            list.append(cell);
    }
    return list;
}

HomeSlot *HomeView::slot(HomeCardID card)
{
    buildGrid();
    return cells.value(card);
}

int HomeView::columns()
{
    buildGrid();
    return masonry->columns();
}

StatStripView *HomeView::strip()
{
    buildGrid();
    return counts;
}

void HomeView::buildGrid()
{
    // A shown page is measured before it is first drawn; one never shown is asked of at the
    // width it takes before.
    if (!gridWaits || isVisible())
        return;
    gridWaits = false;
    refresh();
}

bool HomeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid && event->type() == QEvent::Resize)
        placeBar();
    if (watched == content && event->type() == QEvent::Resize) {
        const qreal measured = HomePage::contentWidth(content->width());
        if (std::exchange(gridWaits, false)) {
            // The first width: the cards are built now, so that they are laid out with the
            // page as it is first shown, and for the room the scroll bar their height brings
            // leaves them.
            width = HomePage::contentWidth(content->width() - scrollBarRoom());
            // The header is drawn already, and kept up since the page was made; every card is
            // new and has just read what the counts show of today.
            stale.clear();
            if (!grid->isHidden()) {
                const QList<HomeCardID> all = parts.home.homeCards();
                drawCards(HomePage(forPage), QSet<HomeCardID>(all.cbegin(), all.cend()));
            }
        } else if (measured != width && !std::exchange(widthCheckQueued, true)) {
            // A scroll area settles in more than one resize, as its bar comes and goes with the
            // page's height: the width is taken once it has settled.
            QMetaObject::invokeMethod(this, &HomeView::checkWidth, Qt::QueuedConnection);
        }
    }
    return Page::eventFilter(watched, event);
}

void HomeView::checkWidth()
{
    widthCheckQueued = false;
    const qreal measured = HomePage::contentWidth(content->width());
    if (measured != width) {
        width = measured;
        refresher->request();
    }
}

int HomeView::scrollBarRoom() const
{
    const QScrollBar *bar = scroll->verticalScrollBar();
    if (bar->isVisible() || scroll->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
        return 0;
    const int left = scroll->widget()->width() - content->width();
    return std::max(scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar) - left, 0);
}

void HomeView::refresh()
{
    const QSet<HomeCardID> cards = std::exchange(stale, {});
    const HomePage page(forPage);
    greetingLabel->setText(page.greeting());
    const HomePage::DateLine date = page.dateLine();
    dateLabel->setText(date.date);
    placeLabel->setText(date.place.value_or(QString()));
    placeLabel->setVisible(date.place.has_value());
    machineLabel->setText(date.machine.value_or(QString()));
    machineLabel->setVisible(date.machine.has_value());
    refreshChips(page);

    const bool nothingOn = page.nothingOn();
    nothing->setVisible(nothingOn);
    counts->setVisible(!nothingOn);
    grid->setVisible(!nothingOn);
    if (!nothingOn)
        drawCards(page, cards);
    drawn = true;
}

void HomeView::drawCards(const HomePage &page, const QSet<HomeCardID> &read)
{
    customize->refresh();
    // The counts wait with the grid: they are drawn with its first cards, from what those read.
    if (gridWaits)
        return;
    refreshGrid(page, read);
    // Cards built again have just read what the counts show of today; the counts take it.
    TodayCounts known;
    for (const HomeCardID card : read) {
        if (const HomeSlot *cell = cells.value(card))
            cell->card()->body().count(known);
    }
    counts->refresh(HomePage::perRow(width), known);
}

void HomeView::refreshChips(const HomePage &page)
{
    QList<QList<HomePage::Chip>> levels;
    for (int named : {2, 1, 0})
        levels.append(page.chips(named));
    const auto alike = [](const QList<HomePage::Chip> &one, const QList<HomePage::Chip> &other) {
        return std::equal(one.cbegin(), one.cend(), other.cbegin(), other.cend(),
                          [](const HomePage::Chip &a, const HomePage::Chip &b) { return a.drawsLike(b); });
    };
    if (drawn && std::equal(levels.cbegin(), levels.cend(), shownChips.cbegin(), shownChips.cend(), alike))
        return;
    shownChips = levels;
    QList<QWidget *> rows;
    for (int named : {2, 1, 0}) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("chips") + QString::number(named));
        auto *chips = new QHBoxLayout(row);
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(6);
        for (const HomePage::Chip &entry : levels.at(2 - named)) {
            QAbstractButton *chip = nullptr;
            if (entry.bundleID.isEmpty()) {
                chip = new SymbolChip(entry.title, entry.symbol, entry.prominent, entry.action, row);
            } else {
                auto *app = new Chip(entry.title, entry.bundleID, entry.symbol, entry.action, row);
                app->setMenu(entry.menu);
                chip = app;
            }
            chip->setToolTip(plainTip(entry.tooltip));
            // A chip of an icon that names no app of ours is named by its help.
            if (chip->text().isEmpty() && chip->accessibleName().isEmpty())
                chip->setAccessibleName(entry.tooltip);
            chips->addWidget(chip);
        }
        rows.append(row);
    }
    chipRow->setCandidates(rows);
}

void HomeView::refreshGrid(const HomePage &page, const QSet<HomeCardID> &rebuild)
{
    const QList<HomeCardID> cards = parts.home.homeCards();
    const bool customizing = parts.home.customizingHome();
    // The spring of the change: the cards' own when they changed, else the toggle's when
    // customizing was turned on or off; the first drawing is at once.
    double spring = HomePage::spring(shownCards, cards);
    if (spring == 0 && customizing != shownCustomizing)
        spring = HomePage::toggleSpring;
    if (!gridDrawn)
        spring = 0;
    const int columns = HomePage::columns(cards.size(), width);
    const qreal columnWidth = HomePage::columnWidth(columns, width);
    const bool changed = !rebuild.isEmpty() || spring > 0 || columns != masonry->columns() || !gridDrawn;
    if (spring > 0) {
        lastSpring = spring;
        masonry->setGlide(spring);
    }
    shownCards = cards;
    shownCustomizing = customizing;

    const bool bar = page.showsBar();
    if (bar != barShown) {
        barShown = bar;
        Motion::setShown(*customize, bar, spring);
        placeBar();
    }

    for (auto it = cells.begin(); it != cells.end();) {
        if (!cards.contains(it.key())) {
            it.value()->leave(spring);
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
    if (!changed && std::all_of(cells.cbegin(), cells.cend(), [&](const HomeSlot *cell) { return cell->builtWidth() == columnWidth; }))
        return;
    while (QLayoutItem *item = masonry->takeAt(0))
        delete item;
    for (HomeCardID card : cards) {
        HomeSlot *&cell = cells[card];
        if (!cell) {
            cell = new HomeSlot(parts.cards, forMenu, card, columnWidth, grid);
            followContent(*cell);
            cell->show();
            Motion::fadeIn(*cell, spring);
        } else if (rebuild.contains(card) || cell->builtWidth() != columnWidth) {
            cell->refresh(columnWidth);
        }
        cell->setCustomizing(customizing, spring);
        masonry->addWidget(cell);
    }
    masonry->setColumns(columns);
    masonry->invalidate();
    gridDrawn = true;
}

void HomeView::placeBar()
{
    // The bar over the cards, and the cards below it while it shows; fading out, it keeps its
    // place while the cards move up under it.
    const int height = customize->sizeHint().height();
    customize->setGeometry(HomeSlot::overhang, 0, grid->width() - HomeSlot::overhang, height);
    masonry->setContentsMargins(HomeSlot::overhang, barShown ? height + int(HomePage::gap) : 0, 0, 0);
}

#include "moc_HomeView.cpp"
