#pragma once

#include "Model/HomeCardID.h"
#include "Views/Home/CardMenu.h"
#include "Views/Home/HomeCards.h"
#include "Views/Home/HomePage.h"
#include "Views/Home/StatStrip.h"
#include "Views/Parts/Page.h"

#include <QHash>
#include <QPointer>
#include <QSet>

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
// asked of the model again whenever a change it shows arrives. A card is built again only when
// what it shows may have changed: a change of the index builds the cards of the sources it
// touched, and the clock's tick none; the chips and the counts are drawn again when what they
// show did.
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
    // The grid's cells in grid order. Asking for the grid, any of its cells or the counts, which
    // are drawn with it, of a page not shown builds it at once if it still waits for the
    // content's first width.
    QList<HomeSlot *> gridSlots();
    HomeSlot *slot(HomeCardID card);
    int columns();
    StatStripView *strip();
    ChipRow *chips() const { return chipRow; }
    CustomizeBar *customizeBar() const { return customize; }
    NothingOn *banner() const { return nothing; }
    QLabel *greeting() const { return greetingLabel; }
    QLabel *dateLine() const { return dateLabel; }
    // How long the last change of the cards or of customize mode took, in seconds.
    double spring() const { return lastSpring; }

    // Draws what changed, and builds again the cards whose content may have.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHeader();
    void refreshChips(const HomePage &page);
    // The customize bar, the grid with the cards of `read` built again, and the counts, which
    // take what those cards read.
    void drawCards(const HomePage &page, const QSet<HomeCardID> &read);
    void refreshGrid(const HomePage &page, const QSet<HomeCardID> &rebuild);
    void placeBar();
    // How much narrower the content becomes when the scroll bar, not shown yet, comes.
    int scrollBarRoom() const;
    // Draws the page again when the content's settled width is not the one it was drawn for.
    void checkWidth();
    // Builds the grid of a page not shown at the width known, if it still waits for the first
    // measured one.
    void buildGrid();
    // The cell's card is built again on the next drawing whenever a change of what it shows
    // arrives.
    void followContent(HomeSlot &cell);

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
    // Until the content is first measured the grid waits, so that its cards are built once, at
    // the width they are shown at.
    bool gridWaits = true;
    bool widthCheckQueued = false;
    bool gridDrawn = false;
    double lastSpring = 0;
    // The cards to build again on the next drawing.
    QSet<HomeCardID> stale;
    // Changes of the page; each card, and the counts, follow what they show with a refresh of
    // their own that asks for this one.
    PageRefresh *refresher;
};
