/*
 * Gathers the model's revision, enabled sources and private sets into one comparable value.
 */
#include "Model/ReadStamp.h"

#include "Model/AppModel.h"
#include "Model/PrivacyGate.h"

ReadStamp ReadStamp::of(const AppModel &model)
{
    const PrivacyGate &privacy = model.privacy();
    return ReadStamp{model.revision(), model.enabled(), privacy.privateIDs(), privacy.privateHandles(), privacy.privateKeys()};
}
