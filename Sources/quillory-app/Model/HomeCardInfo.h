#pragma once

#include "Model/Alert.h"
#include "Model/HomeCardID.h"
#include "Model/Pane.h"
#include "Model/Source.h"

#include <QStringList>

class AppModel;

// What each Home card is: its title, the source it reads, the app its menu opens, the page its
// "Show all" opens, and the app icons drawn for it.
namespace HomeCards {

// The app a card's menu opens.
struct App {
    QString name;
    QString bundleID;
    bool operator==(const App &) const = default;
};

QString title(HomeCardID card);
// The source the card reads; its menu offers to read it again.
std::optional<Source> source(HomeCardID card);
std::optional<App> app(HomeCardID card);
// The page the card's "Show all" opens.
std::optional<Pane> pane(HomeCardID card);
// The apps drawn for the card: at most three, no repeats. The Alerts and Recent cards take
// theirs from what they show now.
QStringList icons(HomeCardID card, const AppModel &model);
// The Alerts card's apps for these alerts, read once with the card's rows.
QStringList icons(const QList<Alert> &alerts, const AppModel &model);
// The same for the sources of the alerts, in their order.
QStringList alertIcons(const QList<Source> &alerting, const AppModel &model);
// The Recent card's apps for these documents, read once with the card's rows.
QStringList icons(const QList<Item> &recent);
// The document sources the Recent card lists, in order, and the most documents it lists.
const QList<Source> &documents();
constexpr int recentRows = 14;

} // namespace HomeCards
