#pragma once

#include <QTimeZone>

// The machine's own time zone, kept. Qt reads the zone files of /etc each time it is asked,
// and agents and pages ask on every answer and every row; the kept zone is looked up again
// only once TZ or an entry of /etc changes. Off the main thread, or without an application to
// watch /etc from, every call looks it up afresh.
namespace MachineZone {

QTimeZone current();

} // namespace MachineZone
