#pragma once

#include "MainTask.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class AppModel;
class BrowserWindow;
class QWidget;

// The quick hide checks of a demo run: --hide-check hides the app behind its cover with ⌘K and
// asserts what a person would see, and --cover-hold keeps the cover on screen for a tool outside.
namespace HideCheck {

// One assertion of the hide check: its name, whether it passed and the detail.
using Check = std::function<void(const QString &name, bool ok, const QString &detail)>;

// The whole --hide-check run; ends the process.
MainTask run(AppModel &model);
// The shorter path of a run started hidden (--start-hidden); ends the process.
QCoro::Task<> relaunched(AppModel &model);
// The browser cover's tab keys, pressed in the cover window as a person would; each assertion
// goes through check, which is not kept beyond the call.
QCoro::Task<> tabsCheck(BrowserWindow &browser, QWidget &cover, const Check &check);
// The --cover-hold run: the cover on screen for 30 s; ends the process.
MainTask hold(AppModel &model);

// What opening the application again runs: the handler of a second start's request, which the
// shell registers for the run; none puts it away.
void setReopen(std::function<void()> handler);

}
