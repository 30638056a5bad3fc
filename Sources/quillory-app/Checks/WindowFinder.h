#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

// The scenario checks' view of the application's windows. Qt lists top-level widgets in no
// order, so the finder numbers each one as it first shows up, which is the order they were
// made in: a new widget posts itself a polish request, and showing one polishes it at once.
// Windows made before follow() was first called are numbered first, in Qt's order.
namespace WindowFinder {

// Starts numbering; later calls do nothing. Needs the application object.
void follow();
// The first window, in numbering order, that is visible, has a title bar and is no panel
// (a tool window, pop-up, tooltip or splash screen); none when there is none.
QWidget *main();
// The window's number, from 1; none for a widget that is no numbered window.
std::optional<int> number(const QWidget *window);
// The window of that number while it lives.
QWidget *window(int number);
// Whether the window counts as a main window: visible, titled and no panel.
bool isMain(const QWidget *window);
// Whether windows of that type are panels: tool windows, pop-ups, tooltips, splash screens;
// only plain windows and dialogs are not.
bool isPanel(Qt::WindowType type);

}
