#include "Views/Home/HomeCards.h"

#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/WriteBacks.h"
#include "Views/Clocks/AlarmsBody.h"
#include "Views/Clocks/ClocksBody.h"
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
    Lines lines() const override { return {}; }
    qreal height(int, qreal) const override { return 0; }
    QWidget *build(int) const override { return new QWidget; }
};

} // namespace

HomeCard *HomeCards::make(HomeCardID card, AppModel &model, qreal width, QWidget *parent)
{
    // The alerts are read once for the card's rows, its icons and its "Clear all"; the recent
    // documents once for the rows and the icons.
    std::unique_ptr<AlertsCard> alerts = card == HomeCardID::alerts ? std::make_unique<AlertsCard>(model) : nullptr;
    std::unique_ptr<RecentCard> recent = card == HomeCardID::recent ? std::make_unique<RecentCard>(model) : nullptr;
    QStringList drawn = alerts ? icons(alerts->alerts(), model) : recent ? icons(recent->items()) : icons(card, model);
    HomeCard::Head head{title(card), std::nullopt, std::move(drawn), std::nullopt, std::nullopt, std::nullopt};
    std::unique_ptr<CardBody> body;
    switch (card) {
    case HomeCardID::today:
        head.go = pane(card);
        body = std::make_unique<ListBody>(model, [&model] { return std::make_unique<TodayCard>(model); });
        break;
    case HomeCardID::due:
        head.go = pane(card);
        body = std::make_unique<ListBody>(model, [&model] { return std::make_unique<DueCard>(model); });
        break;
    case HomeCardID::alerts:
        if (!alerts->alerts().isEmpty())
            head.action = HomeCard::Action{AlertsCard::clearAllLabel, [&model] { AlertsCard(model).clearAll(); }};
        body = std::make_unique<ListBody>(model, std::move(alerts), [&model] { return std::make_unique<AlertsCard>(model); });
        break;
    case HomeCardID::calculator:
        body = std::make_unique<CalculatorHomeCard>();
        break;
    case HomeCardID::messages:
    case HomeCardID::mail:
    case HomeCardID::phone:
        head.go = pane(card);
        body = std::make_unique<ListBody>(model, [&model, card] { return std::make_unique<FeedCard>(model, card); });
        break;
    case HomeCardID::recent:
        head.go = pane(card);
        body = std::make_unique<ListBody>(model, std::move(recent), [&model] { return std::make_unique<RecentCard>(model); });
        break;
    case HomeCardID::readLater:
        head.go = pane(card);
        body = std::make_unique<ListBody>(model, [&model] { return std::make_unique<ReadLaterCard>(model); });
        break;
    case HomeCardID::clocks:
        return ClocksBody::card({.card = {.clocks = model.clocks(), .time = model.time(), .actions = model.actions()},
                                 .navigation = model.navigation(),
                                 .changes = model.changes()},
                                std::move(head), clockRows, parent);
    case HomeCardID::alarms:
        return AlarmsBody::card({.card = {.clocks = model.clocks(), .time = model.time(), .tasks = model.tasks(), .actions = model.actions()},
                                 .navigation = model.navigation()},
                                std::move(head), clockRows, parent);
    case HomeCardID::photos:
        head.go = pane(card);
        body = std::make_unique<PhotosBody>(model, width);
        break;
    default:
        break;
    }
    if (!body)
        body = std::make_unique<NoRows>();
    return new HomeCard(model.navigation(), std::move(head), std::move(body), parent);
}
