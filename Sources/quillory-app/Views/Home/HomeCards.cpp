#include "Views/Home/HomeCards.h"

#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Views/Clocks/AlarmsBody.h"
#include "Views/Clocks/ClocksBody.h"
#include "Views/Home/HomeCard.h"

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

HomeCard *HomeCards::make(HomeCardID card, AppModel &model, qreal, QWidget *parent)
{
    HomeCard::Head head{title(card), std::nullopt, icons(card, model), std::nullopt, std::nullopt, std::nullopt};
    switch (card) {
    case HomeCardID::clocks:
        return ClocksBody::card(model, std::move(head), clockRows, parent);
    case HomeCardID::alarms:
        return AlarmsBody::card(model, std::move(head), clockRows, parent);
    default:
        break;
    }
    return new HomeCard(model.navigation(), std::move(head), std::make_unique<NoRows>(), parent);
}
