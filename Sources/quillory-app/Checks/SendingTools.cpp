/*
 * Collects the names from the agent's JSON tool descriptions and judges a name by plain
 * substrings, so "resend_mail" would count as sending too.
 */
#include "Checks/SendingTools.h"

#include "Agent/Agent.h"

#include <QJsonArray>
#include <QJsonObject>

QStringList SendingTools::names()
{
    QStringList names;
    for (const QJsonValue &tool : Agent::tools()) {
        const QJsonValue name = tool.toObject().value(QStringLiteral("name"));
        if (name.isString())
            names.append(name.toString());
    }
    return names;
}

bool SendingTools::sends(const QString &name)
{
    return name.contains(QLatin1String("send")) || name.contains(QLatin1String("message")) || name.contains(QLatin1String("reply"));
}
