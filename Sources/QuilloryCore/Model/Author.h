#pragma once

#include <QString>

// Who added a project member or drafted a plan.
namespace Author {

// The user's own additions and drafts; an agent signs with its name instead.
inline const QString you = QStringLiteral("You");

} // namespace Author
