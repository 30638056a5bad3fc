#pragma once

#include "Model/Source.h"

#include <qcoro/qcorotask.h>

// What the per-app menus do to a source app: switch it on or off, read it again, and send the
// user where its access is given.
class SourceControl {
public:
    virtual ~SourceControl() = default;

    // Turns a source on (asking for access or sending the user where it is given) or off.
    virtual QCoro::Task<> setConnected(Source source, bool on) = 0;
    // Reads a connected source again now.
    virtual QCoro::Task<> readAgain(Source source) = 0;
    // Sends the user where access to the source is given.
    virtual void openSettings(Source source) = 0;
};
