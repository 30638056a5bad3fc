#include "Model/ModelChanges.h"

ModelChanges::ModelChanges(Reads reads) : reads(std::move(reads))
{
    setObjectName(QStringLiteral("modelChanges"));
}

#include "moc_ModelChanges.cpp"
