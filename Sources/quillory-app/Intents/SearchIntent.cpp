/*
 * Sets the main window's search text, straight through the running model's navigation. Both
 * refusals come before the text is set, so a refused search leaves the window's search as it was.
 * There is no wait between the checks and the change, so neither answer can go stale.
 */
#include "Intents/SearchIntent.h"

#include "AgentServer/DeskTexts.h"
#include "Intents/IntentTexts.h"
#include "Model/Navigation.h"
#include "Model/Refusal.h"
#include "Model/RunningModel.h"

namespace {

QCoro::Task<IntentResult> find(QString query)
{
    Navigation *navigation = RunningModel::navigation();
    if (!navigation)
        throw Refusal(IntentTexts::stillOpening);
    if (RunningModel::hidden())
        throw Refusal(DeskTexts::unavailable);
    navigation->setSearch(query);
    co_return IntentResult{};
}

} // namespace

QCoro::Task<IntentResult> SearchIntent::perform() const
{
    return find(query);
}
