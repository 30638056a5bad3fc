/*
 * Builds the menu from the layout and sources as they are at the moment of the call. The card's
 * identity decides which of the app, page and source entries appear, while the move, remove and
 * customize entries are there for any card. The actions capture the model objects by reference and
 * not the CardMenu, so they can run after it is gone, as long as the model lives.
 */
#include "Views/Home/CardMenu.h"

#include "Model/HomeCardInfo.h"
#include "Model/HomeLayout.h"
#include "Model/Navigation.h"
#include "Model/SourceStatus.h"
#include "Model/ItemActions.h"
#include "Views/Parts/MenuTexts.h"

CardMenu::CardMenu(const Parts &parts, HomeCardID card) : parts(parts), card(card) {}

QList<MenuEntry> CardMenu::entries() const
{
    const HomeCardID id = card;
    const std::optional<HomeCards::App> app = HomeCards::app(id);
    const std::optional<Pane> pane = HomeCards::pane(id);
    const std::optional<Source> source = HomeCards::source(id);
    // A card that is not on Home has index -1, which is raised to 0, so it counts as the first.
    const qsizetype at = std::max<qsizetype>(parts.home.homeCards().indexOf(id), 0);
    const qsizetype count = parts.home.homeCards().size();

    QList<MenuEntry> entries;
    if (app) {
        entries.append(MenuEntry::item(QStringLiteral("Open ") + app->name, [&actions = parts.actions, bundleID = app->bundleID] { actions.open(bundleID); }));
    }
    if (pane) {
        entries.append(MenuEntry::item(QStringLiteral("Show all"), [&navigation = parts.navigation, pane] {
            navigation.setSelection(*pane);
            navigation.setSearch(QString());
        }));
    }
    if (source && parts.sources.enabled().contains(*source)) {
        entries.append(MenuEntry::item(MenuTexts::readAppAgain(appName(*source)), [readAgain = parts.readAgain, source = *source] { readAgain(source); }));
    }
    entries.append(MenuEntry::separator());
    MenuEntry top = MenuEntry::item(QStringLiteral("Move to top"), [&home = parts.home, id] { home.moveHomeCard(id, true); });
    top.enabled = at != 0;
    MenuEntry end = MenuEntry::item(QStringLiteral("Move to end"), [&home = parts.home, id] { home.moveHomeCard(id, false); });
    // A lone card has index 0 and count 1, so both moves are disabled.
    end.enabled = at + 1 != count;
    entries.append(top);
    entries.append(end);
    entries.append(MenuEntry::item(QStringLiteral("Remove from Home"), [&home = parts.home, id] { home.removeHomeCard(id); }));
    entries.append(MenuEntry::separator());
    // The label is fixed when the menu is built, but the action reads the mode again when it runs
    // and flips it.
    entries.append(MenuEntry::item(parts.home.customizingHome() ? QStringLiteral("Done customizing") : QStringLiteral("Customize Home"), [&home = parts.home] {
        home.setCustomizingHome(!home.customizingHome());
    }));
    return entries;
}
