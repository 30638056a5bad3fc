/*
 * Wires the Home page to the model: the model's objects for its cards, and functions for what is
 * asked or made only when needed. The functions hold the model by reference, so it must outlive
 * these parts and the page made from them.
 */
#include "Views/Main/HomeParts.h"

#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/WriteBacks.h"
#include "Views/AddLine/HomeBar.h"
#include "Views/Main/AddLineParts.h"
#include "Views/Clocks/AlarmsBody.h"
#include "Views/Clocks/ClocksBody.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Photos/PhotoThumbView.h"
#include "Views/Rows/RowParts.h"

HomeView::Parts HomeParts::of(AppModel &model)
{
    // Fits the clocks and the alarms card alone: a card that is not the clocks one gets the alarms
    // body, whatever its id.
    const auto clocks = [&model](HomeCardID card, HomeCard::Head head, int budget, QWidget *parent) {
        if (card == HomeCardID::clocks)
            return ClocksBody::card({.card = {.clocks = model.clocks(), .time = model.time(), .actions = model.actions()},
                                     .navigation = model.navigation(),
                                     .changes = model.changes()},
                                    std::move(head), budget, parent);
        return AlarmsBody::card({.card = {.clocks = model.clocks(), .time = model.time(), .tasks = model.tasks(), .actions = model.actions()},
                                 .navigation = model.navigation()},
                                std::move(head), budget, parent);
    };
    const auto tile = [&model](PhotoThumbLoader &pictures, const Item &item, double corner, QWidget *parent) -> QWidget * {
        // The rows' parts are built anew for each tile, and only their menu is passed on.
        return new PhotoThumbView(RowParts::of(model).menu, pictures, item, corner, false, parent);
    };
    // The bar is made without a parent, so its caller has to give it one or delete it. readAgain
    // builds the command for a source and runs it at once, which is what the last pair of brackets
    // does; sourceMenu builds its entries at each call.
    return HomeView::Parts{
        .cards = {.rows = RowParts::of(model),
                  .items = model.items(),
                  .alerts = model.alerts(),
                  .demo = model.demo(),
                  .icons = [&model](HomeCardID card) { return HomeCards::icons(card, model); },
                  .alertIcons = [&model](const QList<Alert> &alerts) { return HomeCards::icons(alerts, model); },
                  .clocks = clocks,
                  .tile = tile},
        .home = model.home(),
        .title = [&model] { return model.name({Pane{}, QString()}); },
        .bar = [&model] { return new HomeBar(AddLineParts::shared(model)); },
        .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); },
        .addedApps = [&model] { return model.addedApps(); },
        .removeApp = [&model](const QString &bundleID) { model.removeApp(bundleID); },
        .readAgain = [&model](Source source) { SourceMenuTail::readingAgain(model.control(), model.tasks(), source)(); },
        .sourceMenu = [&model](Source source) { return SourceMenuTail(model.control(), model.sources(), model.tasks(), source).entries(); },
    };
}
