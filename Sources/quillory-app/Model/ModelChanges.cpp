/*
 * Runs the one-shot timer behind hold and passes its timeout on as released.
 */
#include "Model/ModelChanges.h"

ModelChanges::ModelChanges(Reads reads) : reads(std::move(reads))
{
    setObjectName(QStringLiteral("modelChanges"));
    holding.setSingleShot(true);
    holding.setInterval(holdMilliseconds);
    connect(&holding, &QTimer::timeout, this, &ModelChanges::released);
}

void ModelChanges::hold()
{
    // A running hold isn't restarted: holds at 0 ms and 10 ms both end about 16 ms after the
    // first.
    if (!holding.isActive())
        holding.start();
}

#include "moc_ModelChanges.cpp"
