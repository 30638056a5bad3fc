#pragma once

#include "ScriptHost.h"

#include <QStringList>

// Item index of the run arguments, counted from 0, failing as the interpreter does when the
// script asks for an item beyond the last.
inline QString runArgument(const QStringList &arguments, int index)
{
    if (index < 0 || index >= arguments.size())
        throw ScriptHost::Failure(QStringLiteral("Can't get item %1 of argv. (-1728)").arg(index + 1));
    return arguments[index];
}
