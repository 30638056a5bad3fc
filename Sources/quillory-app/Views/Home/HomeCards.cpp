/*
 * Turns a Home card's ID into its header and content. Both make and renew go through read, which
 * picks the body for the card; make puts the result in a new HomeCard, while renew hands it to one
 * that exists. Clocks and alarms have no such reading: make asks parts.clocks for the whole card,
 * and renew refuses them. The list bodies get a function that builds their card from a copy of the
 * parts, so they can read again later without this code.
 */
#include "Views/Home/HomeCards.h"

#include "Model/HomeCardInfo.h"
#include "Model/WriteBacks.h"
#include "Views/Home/AlertsCard.h"
#include "Views/Home/CalculatorHomeCard.h"
#include "Views/Home/DueCard.h"
#include "Views/Home/FeedCard.h"
#include "Views/Home/ListBody.h"
#include "Views/Home/PhotosBody.h"
#include "Views/Home/ReadLaterCard.h"
#include "Views/Home/RecentCard.h"
#include "Views/Home/TodayCard.h"
#include "Views/Parts/HomeCard.h"

#include <QWidget>

namespace {

// The row budget the grid gives the clock cards.
constexpr int clockRows = 5;

// The content of a card whose rows are not drawn yet: the header alone.
class NoRows final : public CardBody {
public:
    // No lines, no height and an empty widget, which has no parent until the caller gives it one.
    Lines lines() const override { return {}; }
    qreal height(int, qreal) const override { return 0; }
    QWidget *build(int) const override { return new QWidget; }
};

std::unique_ptr<AlertsCard> alertsCard(const HomeCards::Parts &parts)
{
    return std::make_unique<AlertsCard>(parts.alerts, parts.rows.actions(), parts.rows.time);
}

std::unique_ptr<RecentCard> recentCard(const HomeCards::Parts &parts)
{
    return std::make_unique<RecentCard>(parts.items, parts.rows.menu.sources, parts.rows.time, parts.rows.actions());
}

// What a card shows as read now: its header and its content. None for the clock cards, which
// come whole from their own view.
struct Read {
    HomeCard::Head head;
    std::unique_ptr<CardBody> body;
};

// The functions handed to the bodies capture parts by value, but its items and alerts are
// references, so the copies still point at the same ItemQueries and AlertList. Those two must
// outlive every card made here.
std::optional<Read> read(HomeCardID card, const HomeCards::Parts &parts, qreal width)
{
    using namespace HomeCards;
    // The alerts are read once for the card's rows, its icons and its "Clear all"; the recent
    // documents once for the rows and the icons.
    std::unique_ptr<AlertsCard> alerts = card == HomeCardID::alerts ? alertsCard(parts) : nullptr;
    std::unique_ptr<RecentCard> recent = card == HomeCardID::recent ? recentCard(parts) : nullptr;
    // The icons have to be taken while alerts and recent are still held here; the switch below
    // moves them into their bodies and leaves the pointers null.
    QStringList drawn = alerts ? parts.alertIcons(alerts->alerts()) : recent ? icons(recent->items()) : parts.icons(card);
    HomeCard::Head head{title(card), std::nullopt, std::move(drawn), std::nullopt, std::nullopt, std::nullopt};
    std::unique_ptr<CardBody> body;
    switch (card) {
    case HomeCardID::today:
        head.go = pane(card);
        body = std::make_unique<ListBody>(parts.rows, [parts] {
            const RowParts &rows = parts.rows;
            return std::make_unique<TodayCard>(rows.days, parts.items, rows.menu.sources, rows.time, rows.actions());
        });
        break;
    case HomeCardID::due:
        head.go = pane(card);
        body = std::make_unique<ListBody>(parts.rows, [parts] {
            const RowParts &rows = parts.rows;
            return std::make_unique<DueCard>(rows.days, rows.menu.sources, rows.time, rows.actions());
        });
        break;
    case HomeCardID::alerts:
        // The button appears when there is something to clear. Its action builds an AlertsCard of
        // its own at the click, because the one read here goes to the body and may be gone after a
        // renewal. This check must come before the move below.
        if (!alerts->alerts().isEmpty())
            head.action = HomeCard::Action{AlertsCard::clearAllLabel, [parts] { alertsCard(parts)->clearAll(); }};
        body = std::make_unique<ListBody>(parts.rows, std::move(alerts), [parts] { return alertsCard(parts); });
        break;
    case HomeCardID::calculator:
        body = std::make_unique<CalculatorHomeCard>();
        break;
    case HomeCardID::messages:
    case HomeCardID::mail:
    case HomeCardID::phone:
        head.go = pane(card);
        body = std::make_unique<ListBody>(parts.rows, [parts, card] {
            const RowParts &rows = parts.rows;
            return std::make_unique<FeedCard>(parts.items, rows.menu.sources, rows.time, rows.actions(), card);
        });
        break;
    case HomeCardID::recent:
        head.go = pane(card);
        // The card already read serves the first showing; the function makes the later ones.
        body = std::make_unique<ListBody>(parts.rows, std::move(recent), [parts] { return recentCard(parts); });
        break;
    case HomeCardID::readLater:
        head.go = pane(card);
        body = std::make_unique<ListBody>(parts.rows, [parts] {
            const RowParts &rows = parts.rows;
            return std::make_unique<ReadLaterCard>(parts.items, rows.menu.sources, rows.time, rows.actions());
        });
        break;
    case HomeCardID::clocks:
    case HomeCardID::alarms:
        return std::nullopt;
    case HomeCardID::photos:
        head.go = pane(card);
        // The one body here that is built for a width, which is why renew must be given the width
        // the card was made for.
        body = std::make_unique<PhotosBody>(
            PhotosBody::Parts{.items = parts.items, .sources = parts.rows.menu.sources, .navigation = parts.rows.navigation(), .demo = parts.demo, .tile = parts.tile},
            width);
        break;
    // A card without a case keeps its title and icons, gets no pane to go to, and falls through to
    // NoRows.
    default:
        break;
    }
    if (!body)
        body = std::make_unique<NoRows>();
    return Read{std::move(head), std::move(body)};
}

} // namespace

// A clock card's header carries just its title and icons; its content comes from parts.clocks,
// which is also given the row budget of 5.
HomeCard *HomeCards::make(HomeCardID card, const Parts &parts, qreal width, QWidget *parent)
{
    std::optional<Read> shown = read(card, parts, width);
    if (!shown)
        return parts.clocks(card, HomeCard::Head{title(card), std::nullopt, parts.icons(card), std::nullopt, std::nullopt, std::nullopt}, clockRows, parent);
    return new HomeCard(parts.rows.navigation(), std::move(shown->head), std::move(shown->body), parent);
}

// The new reading is complete before the shown card is touched, so on false it still stands as it
// was.
bool HomeCards::renew(HomeCard &shown, HomeCardID card, const Parts &parts, qreal width)
{
    std::optional<Read> later = read(card, parts, width);
    if (!later)
        return false;
    shown.renew(std::move(later->head), std::move(later->body));
    return true;
}

QList<Source> HomeCards::reads(HomeCardID card)
{
    switch (card) {
    case HomeCardID::today:
        // The events and the people who take part in them.
        return {Source::calendar, Source::contacts};
    case HomeCardID::alerts:
        return {Source::reminders, Source::calendar, Source::messages, Source::mail, Source::calls};
    case HomeCardID::recent:
        return documents();
    case HomeCardID::readLater:
        return {Source::safari, Source::books};
    case HomeCardID::clocks:
    case HomeCardID::alarms:
    case HomeCardID::calculator:
        return {};
    // The remaining cards show one source each. The result of source is dereferenced unchecked, so
    // a card that has none needs a case of its own above.
    default:
        return {*source(card)};
    }
}
