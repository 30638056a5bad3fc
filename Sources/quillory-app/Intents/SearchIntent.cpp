#include "Intents/SearchIntent.h"

#include "AgentServer/DeskTexts.h"
#include "Intents/IntentTexts.h"
#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Model/Refusal.h"

namespace {

QCoro::Task<IntentResult> find(QString query)
{
    AppModel *model = AppModel::current();
    if (!model)
        throw Refusal(IntentTexts::stillOpening);
    if (model->hidden())
        throw Refusal(DeskTexts::unavailable);
    model->navigation().setSearch(query);
    co_return IntentResult{};
}

} // namespace

QCoro::Task<IntentResult> SearchIntent::perform() const
{
    return find(query);
}
