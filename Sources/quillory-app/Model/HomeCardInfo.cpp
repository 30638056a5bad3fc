/*
 * Answers what a home card is called, which source and app stand behind it, which pane it opens
 * and which icons it shows. Cards with a source mostly take these from it in the default branches,
 * while those without one are caught by their own cases first. The alerts and recent cards draw
 * their icons from the model's current content, cut down to three distinct apps, with fallbacks
 * that keep the list from being empty.
 */
#include "Model/HomeCardInfo.h"

#include "Model/AlertList.h"
#include "Model/AppModel.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"

#include <array>

namespace {

// One row per card, found by the card's enum value, so a new or moved card needs its row at the
// same position.
struct Facts {
    const char *title;
    std::optional<Source> source;
};

// By declaration order.
const std::array<Facts, 12> facts{{
    {"Today", Source::calendar},
    {"Due", Source::reminders},
    {"Alerts", std::nullopt},
    {"Messages", Source::messages},
    {"Mail", Source::mail},
    {"Phone", Source::calls},
    {"Clocks", std::nullopt},
    {"Alarms & timers", std::nullopt},
    {"Calculator", std::nullopt},
    {"Recent", std::nullopt},
    {"Read later", Source::safari},
    {"Photos", Source::photos},
}};

const QString clockApp = QStringLiteral("com.apple.clock");
const QString calculatorApp = QStringLiteral("com.apple.calculator");

// Each bundle identifier at its first place, then the first three.
QStringList firstThree(const QStringList &ids)
{
    QStringList kept;
    for (const QString &id : ids) {
        if (!kept.contains(id))
            kept.append(id);
    }
    // The ids a, b, a, c, d give a, b, c; with fewer than three distinct ids mid() returns all
    // there are.
    return kept.mid(0, 3);
}

} // namespace

QString HomeCards::title(HomeCardID card)
{
    return QString::fromUtf8(facts.at(size_t(card)).title);
}

std::optional<Source> HomeCards::source(HomeCardID card)
{
    return facts.at(size_t(card)).source;
}

std::optional<HomeCards::App> HomeCards::app(HomeCardID card)
{
    switch (card) {
    case HomeCardID::alerts:
    case HomeCardID::recent:
        return std::nullopt;
    case HomeCardID::clocks:
    case HomeCardID::alarms:
        return App{QStringLiteral("Clock"), clockApp};
    case HomeCardID::calculator:
        return App{QStringLiteral("Calculator"), calculatorApp};
    default:
        // Dereferences the source unchecked, so a new card without one needs its own case above.
        return App{appName(*source(card)), bundleID(*source(card))};
    }
}

std::optional<Pane> HomeCards::pane(HomeCardID card)
{
    switch (card) {
    case HomeCardID::today:
        return Pane{Pane::Kind::today};
    case HomeCardID::recent:
        return Pane{Pane::Kind::stream};
    case HomeCardID::readLater:
        return Pane{Pane::Kind::saves};
    case HomeCardID::alerts:
    case HomeCardID::clocks:
    case HomeCardID::alarms:
    case HomeCardID::calculator:
        return std::nullopt;
    default:
        // Due, messages, mail, phone and photos arrive here, and each of them has a source to
        // dereference.
        return Pane::app(*source(card));
    }
}

QStringList HomeCards::icons(HomeCardID card, const AppModel &model)
{
    switch (card) {
    case HomeCardID::clocks:
    case HomeCardID::alarms:
        return {clockApp};
    case HomeCardID::calculator:
        return {calculatorApp};
    case HomeCardID::alerts:
        return alertIcons(model.alerts().sources(3), model);
    case HomeCardID::recent:
        return icons(model.items().recent(documents(), std::nullopt, recentRows));
    default:
        return {bundleID(*source(card))};
    }
}

QStringList HomeCards::icons(const QList<Alert> &alerts, const AppModel &model)
{
    QList<Source> alerting;
    // Several alerts of one source add it repeatedly; firstThree() drops the repeats later and
    // keeps the order of the alerts.
    for (const Alert &alert : alerts)
        alerting.append(alert.item.source);
    return alertIcons(alerting, model);
}

QStringList HomeCards::alertIcons(const QList<Source> &alerting, const AppModel &model)
{
    QStringList ids;
    for (Source source : alerting)
        ids.append(bundleID(source));
    if (!ids.isEmpty())
        return firstThree(ids);
    // With nothing alerting, the enabled ones among these sources stand in, in this order. If none
    // of them is enabled either, the reminders icon is shown alone.
    for (Source source : {Source::reminders, Source::calendar, Source::messages, Source::mail, Source::calls}) {
        if (model.sources().enabled().contains(source))
            ids.append(bundleID(source));
    }
    return ids.isEmpty() ? QStringList{bundleID(Source::reminders)} : firstThree(ids);
}

QStringList HomeCards::icons(const QList<Item> &recent)
{
    QStringList ids;
    for (const Item &item : recent)
        ids.append(bundleID(item.source));
    // Notes stands in when there are no recent items. Otherwise the order of the items decides
    // which three apps are shown.
    return ids.isEmpty() ? QStringList{bundleID(Source::notes)} : firstThree(ids);
}

const QList<Source> &HomeCards::documents()
{
    static const QList<Source> sources{Source::notes,  Source::stickies, Source::textedit, Source::pages,      Source::numbers,
                                       Source::keynote, Source::preview,  Source::voicememos, Source::word,     Source::excel,
                                       Source::powerpoint, Source::icloud, Source::googledrive, Source::onedrive, Source::dropbox,
                                       Source::finder};
    return sources;
}
