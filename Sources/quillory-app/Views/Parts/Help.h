#pragma once

#include "Views/Parts/PlainTip.h"

#include <QString>
#include <QWidget>

// Sets the help of a control that shows no words of its own (an icon, a symbol). The help is all
// that says what the control does, so a screen reader reads it as the control's name; the tooltip
// shows it as written.
inline void setHelp(QWidget &control, const QString &text)
{
    control.setToolTip(plainTip(text));
    control.setAccessibleName(text);
}
