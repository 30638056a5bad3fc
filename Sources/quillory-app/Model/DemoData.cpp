/*
 * Hands out one fixed list of item ids, built on the first call and shared by reference
 * afterwards.
 */
#include "Model/DemoData.h"

const QStringList &DemoData::privateIDs()
{
    static const QStringList ids{QStringLiteral("contacts:demo-alex"), QStringLiteral("notes:demo-party"),
                                 QStringLiteral("notes:demo-rings"), QStringLiteral("notes:demo-passport"),
                                 QStringLiteral("textedit:demo-offer")};
    return ids;
}
