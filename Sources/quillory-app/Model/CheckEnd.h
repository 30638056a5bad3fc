#pragma once

#include <functional>
#include <optional>

// The end of a run that a scenario check asks for. Checks never return to the application:
// the first end asked for wins, and every line printed after it is dropped.
//
// Ending leaves through the event loop (QCoreApplication::exit, which ends nested loops such as
// a modal dialog's too); main() then ends the process with std::_Exit, so no destructor and no
// exit handler runs. When the loop has not returned within five seconds, a guard thread ends
// the process with the same status. Before the loop runs (the first-run set-up, a check that
// cannot start) the process ends at once.
namespace CheckEnd {

using Leave = std::function<void(int status)>;

// Asks for the end with that status; a later request changes nothing.
void request(int status);
// The status asked for, once the end has been asked for.
std::optional<int> requested();
// main(), after the event loop returned: ends the process with the status asked for.
[[noreturn]] void afterLoop(int status);

// Tests: how the run is left instead of the process end, with the request forgotten; an empty
// function puts the real end back.
void setLeave(Leave leave);

}
