#pragma once

#include "Model/Item.h"
#include "Model/ItemPages.h"
#include "Views/Parts/MenuEntry.h"

#include <functional>
#include <optional>

class DemoState;
class ItemActions;
class ItemQueries;
class SourceStatus;

// The Saves page, worked out from the model each time it is asked: what the user keeps to
// read, watch or use later, one block per list of each app that keeps such things, then the
// tiles of the apps that keep their saved things inside themselves, then a note to connect an
// app when none is. It keeps nothing.
class SavesPage {
public:
    // One row of a block: the item and the line under its title.
    struct Row {
        Item item;
        QString line;
        bool operator==(const Row &) const = default;
    };
    struct Block {
        enum class Kind : quint8 {
            // Item rows on a panel.
            rows,
            // Highlights: the quoted text over its book, on a panel.
            highlights,
            // Favourite photos, as a grid of tiles.
            photos,
        };
        Kind kind = Kind::rows;
        // What the block stands for across updates: its list, and the tab group or device.
        QString id;
        QString title;
        Source source = Source::safari;
        // Every item of the block; `rows` holds those shown.
        qsizetype count = 0;
        QList<Row> rows;
        bool operator==(const Block &) const = default;
    };
    // A tile of an app that keeps its saved things inside itself: Stocks and News when they are
    // installed, and Brindle always.
    struct Tile {
        // The app's id; "brindle" for Brindle.
        QString id;
        QString title;
        QString subtitle;
        // The app whose icon the tile shows.
        QString bundleID;
        bool brindle = false;
        // Brindle's tile only: whether the app counts as installed, and the tile's help.
        bool installed = false;
        QString help;
        bool operator==(const Tile &) const = default;
    };

    // The rows each list shows at most.
    static constexpr int readingRows = 30;
    static constexpr int tabRows = 20;
    static constexpr int deviceRows = 12;
    static constexpr int bookmarkRows = 20;
    static constexpr int highlightRows = 12;
    static constexpr int bookRows = 12;
    static constexpr int podcastRows = 12;
    static constexpr int boardRows = 20;
    static constexpr int photoTiles = 24;
    // The least width of a favourite photo's tile.
    static constexpr double photoSize = 112;
    // The id of the section of tiles, which the scenario checks scroll to.
    static const QString ownApps;

    // What the page reads and acts through.
    struct Parts {
        const SourceStatus &sources;
        const ItemQueries &items;
        const DemoState &demo;
        ItemActions &actions;
        // Whether this machine has the app of that bundle identifier.
        std::function<bool(const QString &bundleID)> isInstalled;
    };

    explicit SavesPage(Parts parts);

    static QString title();
    static QString subtitle();

    // The blocks of the apps' lists in order, those with nothing left out.
    QList<Block> blocks() const;
    QString ownAppsLabel() const;
    QList<Tile> tiles() const;
    // The note shown below the tiles while no app that keeps things is connected.
    std::optional<QString> connectNote() const;

    // Whether Brindle counts as installed, asked now: never while the demo says it is not.
    bool brindleInstalled() const;
    // Opens the tile's app: Brindle, asked again whether it is installed, else its web page.
    void open(const Tile &tile) const;
    QList<MenuEntry> menu(const Tile &tile) const;

    // The host of the item's link as written, without a leading "www."; empty when the item has
    // no link, it does not parse or it names no host.
    static QString host(const Item &item);
    // The items' distinct containers, in the order they first appear.
    static QStringList order(const QList<Item> &items);
    // A bookmark's folder and host; a podcast episode's show and whether it is in progress; a
    // board's mark; a highlight's note and book.
    static QString bookmarkLine(const Item &item);
    static QString podcastLine(const Item &item);
    static QString boardLine(const Item &item);
    static QString highlightLine(const Item &item);

private:
    // The visible items of the source and kind, newest first; none while the source is off.
    QList<Item> query(Source source, const QString &kind) const;
    // The same counted, and read as far as a block shows them, in that order.
    ItemPages pages(Source source, const QString &kind, Listing::Order order = Listing::Order::newest) const;

    Parts parts;
};
