#pragma once

#include <QString>

#include <optional>

// The folder where the application keeps its own files (the index, the agent socket, the
// phone-sync state). The application and the agent bridge work it out by the same rule, so
// both, run by the same user, meet in the same place.
namespace QuilloryPaths {

// The support folder: the user's data folder ($XDG_DATA_HOME, else ~/.local/share) +
// "/Quillory", or override() + "/Application Support/Quillory" while an override is set.
// Worked out on every call; touches no file and never fails.
QString support();

// A folder that stands in for the user's Library folder, absent unless set. Only the first-run
// check sets it, once, at the very start of its process before anything reads support(); it is
// not locked.
std::optional<QString> override();
void setOverride(std::optional<QString> folder);

}
