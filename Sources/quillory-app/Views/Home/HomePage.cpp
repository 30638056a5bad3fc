/*
 * Works out the texts, chips and grid figures of the Home page from the model objects in parts.
 * Each call reads them afresh, so a caller has to ask again after a change. The chips carry
 * closures that open apps, remove them or switch customize mode, and these act on the model
 * directly rather than through the page.
 */
#include "Views/Home/HomePage.h"

#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/MachineZone.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "Model/OpenOnlyApp.h"
#include "Model/ItemActions.h"
#include "Views/Parts/AppIcons.h"

HomePage::HomePage(const Parts &parts) : parts(parts) {}

// Hours 5 to 11 are morning and 12 to 17 afternoon. The rest is evening, the small hours too: 2
// gives "Good evening".
QString HomePage::greeting(int hour)
{
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("Good morning");
    if (hour >= 12 && hour <= 17)
        return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

// The hour is taken in the zone being shown, which may differ from the machine's.
QString HomePage::greeting() const
{
    return greeting(parts.time.now().toDateTime(parts.time.zone()).time().hour());
}

HomePage::DateLine HomePage::dateLine() const
{
    // Read once, so the date, the time and the machine's clock in the line all describe the same
    // moment.
    const Date now = parts.time.now();
    DateLine line{When::longDay(now) + QStringLiteral(" · ") + When::time(now), std::nullopt, std::nullopt};
    if (parts.time.zoneIsOverridden() && parts.time.zoneID()) {
        line.place = QStringLiteral("in ") + city(*parts.time.zoneID());
        line.machine = QStringLiteral("· ") + When::clock(MachineZone::current(), now) + QStringLiteral(" on this Mac");
    }
    return line;
}

// "America/Argentina/Buenos_Aires" gives "Buenos Aires". Without a "/" lastIndexOf returns -1, the
// cut starts at 0 and the whole identifier stays, as with "UTC".
QString HomePage::city(const QString &zoneID)
{
    return zoneID.mid(zoneID.lastIndexOf(QLatin1Char('/')) + 1).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QList<HomePage::Chip> HomePage::chips(int named) const
{
    QList<Chip> list;
    // Binds to the ItemActions object, not to this page: a chip may outlive the page but not the
    // actions.
    const auto opens = [&actions = parts.actions](const QString &bundleID) {
        return [&actions, bundleID] { actions.open(bundleID); };
    };
    for (const OpenOnlyApp &app : OpenOnlyApp::all()) {
        if ((app.id != QLatin1String("stocks") && app.id != QLatin1String("news")) || !parts.isInstalled(app.bundleID))
            continue;
        const QString open = QStringLiteral("Open ") + app.name;
        list.append(Chip{named >= 1 ? std::optional<QString>(app.name) : std::nullopt, app.bundleID, QStringLiteral("arrow.up.right"), false, app.why,
                         [open, run = opens(app.bundleID)] { return QList<MenuEntry>{MenuEntry::item(open, run)}; }, opens(app.bundleID)});
    }
    for (const QString &bundleID : parts.addedApps()) {
        if (!parts.isInstalled(bundleID))
            continue;
        // An app whose name can't be found goes by its bundle identifier.
        const QString name = AppIcons::name(bundleID).value_or(bundleID);
        const QString open = QStringLiteral("Open ") + name;
        list.append(Chip{named == 2 ? std::optional<QString>(name) : std::nullopt, bundleID, QStringLiteral("arrow.up.right"), false, open,
                         [removeApp = parts.removeApp, open, bundleID, run = opens(bundleID)] {
                             return QList<MenuEntry>{MenuEntry::item(open, run),
                                                     MenuEntry::item(QStringLiteral("Remove from Quillory"), [removeApp, bundleID] { removeApp(bundleID); })};
                         },
                         opens(bundleID)});
    }
    // With no source enabled there is no Customize chip. Its look is fixed when the chip is made,
    // but the action reads the mode again at the click and flips what it finds.
    if (!parts.sources.enabled().isEmpty()) {
        const bool on = parts.home.customizingHome();
        list.append(Chip{named >= 1 ? std::optional<QString>(on ? QStringLiteral("Done") : QStringLiteral("Customize")) : std::nullopt, QString(),
                         on ? QStringLiteral("checkmark") : QStringLiteral("square.grid.2x2"), on,
                         on ? QStringLiteral("Finish arranging Home") : QStringLiteral("Move, remove and add Home cards"), {}, [&home = parts.home] { home.setCustomizingHome(!home.customizingHome()); }});
    }
    return list;
}

// At most as many columns as cards: 12 cards at 838 take 3, at 837.5 they take 2, and a single
// card takes 1. No cards still count as one column, which keeps columnWidth from dividing by zero.
int HomePage::columns(qsizetype cards, qreal width)
{
    if (cards == 0)
        return 1;
    return int(std::min<qsizetype>(cards, width >= 838 ? 3 : 2));
}

// Both lists hold the cards common to before and after, kept in the old order and stayed in the
// new. From a, b, c to a, c, d both are a, c and the new list starts with them: addSpring. From a,
// b to a, x, b the order holds, but the new list starts with a, x: moveSpring.
double HomePage::spring(const QList<HomeCardID> &before, const QList<HomeCardID> &after)
{
    if (before == after)
        return 0;
    QList<HomeCardID> kept, stayed;
    for (HomeCardID card : before) {
        if (after.contains(card))
            kept.append(card);
    }
    for (HomeCardID card : after) {
        if (before.contains(card))
            stayed.append(card);
    }
    return kept == stayed && after.first(stayed.size()) == stayed ? addSpring : moveSpring;
}

bool HomePage::nothingOn() const
{
    return parts.sources.enabled().isEmpty();
}

bool HomePage::showsBar() const
{
    return parts.home.customizingHome() || parts.home.homeCards().isEmpty();
}

