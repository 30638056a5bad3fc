#pragma once

#include "MainTask.h"

#include <QList>

class QAbstractScrollArea;
class QWidget;
struct LaunchOptions;

// The start task of the main window, chosen by the view option: "hide" quick-hides one
// second after the window is shown; otherwise a demo run may stage the window.
namespace MainStage {

// Queues the window's start task of the run of those options on the model's tasks.
void start(const LaunchOptions &options, TaskQueue &tasks);

// Places the demo window as --size, --scroll and --live ask; nothing outside demo runs.
MainTask stageDemoWindow(const LaunchOptions &options);

// Every scroll area of the tree: the widget itself when it is one, then those inside each of
// its children in order (depth first, a widget before the widgets inside it).
QList<QAbstractScrollArea *> scrollers(QWidget *view);

} // namespace MainStage
