#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The tab strip as a screen reader finds it: a page tab list whose page tabs are the painted
// tabs, each named by its title, selected when current and pressed to show it.
namespace TabStripAccessible {

// The accessibility factory's answer for a tab strip, none for any other object. TabStrip
// installs it.
QAccessibleInterface *make(const QString &className, QObject *object);

} // namespace TabStripAccessible
