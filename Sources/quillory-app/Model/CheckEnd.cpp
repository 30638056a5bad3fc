/*
 * Ends the process with the first status asked for; later requests are ignored until setLeave
 * clears it. Unless setLeave has put another function in place, leave asks the event loop to exit
 * and starts a detached thread that ends the process if the loop hasn't returned in time.
 * afterLoop is the normal finish once the loop is done.
 */
#include "Model/CheckEnd.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The longest the event loop may take to return after the end was asked for.
constexpr std::chrono::seconds guardTime{5};

std::optional<int> asked;
CheckEnd::Leave replaced;

void leave(int status)
{
    // _Exit doesn't flush stdio buffers, so output still waiting would be lost.
    std::fflush(stdout);
    // With no loop running, exit() would have nothing to stop, so the process ends here.
    if (!QCoreApplication::instance() || QThread::currentThread()->loopLevel() == 0)
        std::_Exit(status);
    std::thread([status] {
        std::this_thread::sleep_for(guardTime);
        std::fflush(stdout);
        std::_Exit(status);
    }).detach();
    QCoreApplication::exit(status);
}

} // namespace

void CheckEnd::request(int status)
{
    if (asked)
        return;
    asked = status;
    if (replaced)
        replaced(status);
    else
        leave(status);
}

std::optional<int> CheckEnd::requested()
{
    return asked;
}

void CheckEnd::afterLoop(int status)
{
    std::fflush(stdout);
    std::_Exit(status);
}

void CheckEnd::setLeave(Leave leave)
{
    replaced = std::move(leave);
    asked.reset();
}
