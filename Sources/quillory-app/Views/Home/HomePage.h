#pragma once

#include "Model/HomeCardID.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DisplayTime;
class HomeLayout;
class ItemActions;
class SourceStatus;

// What Home shows above and around its cards, worked out from the model on every call: the
// greeting, the date line, the chip rows, and how the counts and the grid are cut for the
// width the page measured. It keeps nothing.
class HomePage {
public:
    // One capsule of the header's chip row: an app's icon, or a symbol.
    struct Chip {
        std::optional<QString> title;
        // The app whose icon leads an app chip; empty for the symbol chip.
        QString bundleID;
        // The symbol after an app chip's title, or the symbol chip's own.
        QString symbol;
        bool prominent = false;
        QString tooltip;
        std::function<QList<MenuEntry>()> menu;
        std::function<void()> action;

        // Whether the two are drawn alike; their actions follow from what they show.
        bool drawsLike(const Chip &other) const
        {
            return title == other.title && bundleID == other.bundleID && symbol == other.symbol && prominent == other.prominent &&
                   tooltip == other.tooltip;
        }
    };
    // The date line: the date and the time, and while another zone is shown, where and the
    // machine's own time.
    struct DateLine {
        QString date;
        std::optional<QString> place;
        std::optional<QString> machine;
    };

    // Home's content is at most this wide, less the side insets.
    static constexpr qreal widest = 1280;
    static constexpr qreal sideInset = 28;
    static constexpr qreal gap = 14;
    // How long Home's changes take, in seconds: customize mode turned on or off, a card taken
    // off or added, the cards moved.
    static constexpr double toggleSpring = 0.2;
    static constexpr double addSpring = 0.25;
    static constexpr double moveSpring = 0.3;

    // What the page reads and acts through, and the apps the user added to it.
    struct Parts {
        const DisplayTime &time;
        const SourceStatus &sources;
        HomeLayout &home;
        ItemActions &actions;
        std::function<bool(const QString &bundleID)> isInstalled;
        std::function<QStringList()> addedApps;
        std::function<void(const QString &bundleID)> removeApp;
    };

    explicit HomePage(const Parts &parts);

    static QString greeting(int hour);
    QString greeting() const;
    DateLine dateLine() const;
    // The city part of a zone identifier: after its last "/", "_" read as a blank.
    static QString city(const QString &zoneID);
    // The chips with names at level 2 (every name), 1 (no added apps' names) or 0 (none).
    QList<Chip> chips(int named) const;

    // The content width from the measured width of the inset content.
    static qreal contentWidth(qreal measured) { return measured - 2 * sideInset; }
    static int perRow(qreal width) { return width >= 880 ? 6 : 3; }
    static int columns(qsizetype cards, qreal width);
    static qreal columnWidth(int columns, qreal width) { return (width - gap * (columns - 1)) / columns; }
    // How long the change of the cards from `before` to `after` takes: none when they are the
    // same; adding or removing while the cards kept keep their order and new ones join the end;
    // else moving.
    static double spring(const QList<HomeCardID> &before, const QList<HomeCardID> &after);

    // No app connected: the banner in place of the counts and the grid.
    bool nothingOn() const;
    // The customize bar shows while customizing and whenever Home has no cards.
    bool showsBar() const;

private:
    Parts parts;
};
