#pragma once

#include "Model/HomeCardID.h"
#include "Views/Home/CardMenu.h"
#include "Views/Home/HomeCards.h"
#include "Views/Home/HomePage.h"
#include "Views/Home/StatStrip.h"
#include "Views/Parts/Page.h"

#include <QHash>
#include <QPointer>

#include <functional>

class ChipRow;
class CustomizeBar;
class HomeBar;
class HomeSlot;
class MasonryLayout;
class NothingOn;
class PageRefresh;
class QLabel;
class QScrollArea;
class StatStripView;

// The Home page: the greeting, the date and the chips, Home's add line, then the counts and
// the arrangeable grid of cards, or the banner while no app is connected. Centred, at most
// 1280 wide. It keeps only the width it last measured and what it drew; everything else is
// asked of the model again whenever a change it shows arrives. The clock's tick redraws only
// what the time changes: the cards are built again when their content may have changed, and
// the chips and the counts when what they show did.
class HomeView final : public Page {
    Q_OBJECT

public:
    // What the page reads and acts through, and what only the model answers or makes: the
    // page's title, the add line, the apps the user added, reading a source again and the tail
    // of a source's menu.
    struct Parts {
        HomeCards::Parts cards;
        HomeLayout &home;
        std::function<QString()> title;
        std::function<HomeBar *()> bar;
        std::function<bool(const QString &bundleID)> isInstalled;
        std::function<QStringList()> addedApps;
        std::function<void(const QString &bundleID)> removeApp;
        std::function<void(Source)> readAgain;
        std::function<QList<MenuEntry>(Source)> sourceMenu;
    };

    explicit HomeView(const Parts &parts, QWidget *parent = nullptr);

    // What the page's header, its cards' menus and its counts strip read, from the page's own.
    static HomePage::Parts pageParts(const Parts &parts);
    static CardMenu::Parts menuParts(const Parts &parts);
    static StatStrip::Parts stripParts(const Parts &parts);

    QString title() const override;
    HomeBar *bar() const { return line; }
    // The width of the content less the side insets, as last measured.
    qreal measuredWidth() const { return width; }
    // The grid's cells in grid order.
    QList<HomeSlot *> gridSlots() const;
    HomeSlot *slot(HomeCardID card) const { return cells.value(card); }
    int columns() const;
    ChipRow *chips() const { return chipRow; }
    StatStripView *strip() const { return counts; }
    CustomizeBar *customizeBar() const { return customize; }
    NothingOn *banner() const { return nothing; }
    QLabel *greeting() const { return greetingLabel; }
    QLabel *dateLine() const { return dateLabel; }
    // How long the last change of the cards or of customize mode took, in seconds.
    double spring() const { return lastSpring; }

    // Draws what changed; `cards` builds every card again too.
    void refresh(bool cards = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHeader();
    void refreshChips(const HomePage &page);
    void refreshGrid(const HomePage &page, bool rebuild);
    void placeBar();

    Parts parts;
    HomePage::Parts forPage;
    CardMenu::Parts forMenu;
    QScrollArea *scroll;
    QWidget *content;
    QLabel *greetingLabel = nullptr;
    QLabel *dateLabel = nullptr;
    QLabel *placeLabel = nullptr;
    QLabel *machineLabel = nullptr;
    ChipRow *chipRow = nullptr;
    HomeBar *line;
    NothingOn *nothing;
    StatStripView *counts;
    CustomizeBar *customize;
    QWidget *grid;
    MasonryLayout *masonry;
    QHash<HomeCardID, HomeSlot *> cells;
    qreal width;
    // What was drawn last.
    QList<QList<HomePage::Chip>> shownChips;
    QList<HomeCardID> shownCards;
    bool shownCustomizing = false;
    bool barShown = false;
    bool drawn = false;
    double lastSpring = 0;
    // Changes of what the cards show, and changes of the rest of the page.
    PageRefresh *cardRefresher;
    PageRefresh *refresher;
};
