#pragma once

#include "Model/HomeCardID.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppModel;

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

    explicit HomePage(AppModel &model);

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

    // No app connected: the banner in place of the counts and the grid.
    bool nothingOn() const;
    // The customize bar shows while customizing and whenever Home has no cards.
    bool showsBar() const;

private:
    QPointer<AppModel> model;
};
