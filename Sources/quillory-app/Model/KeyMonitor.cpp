#include "KeyMonitor.h"

#include "KeyInput.h"
#include "Keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

KeyMonitor::KeyMonitor(Keys *holder) : keys(holder)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyMonitor::~KeyMonitor()
{
    stop();
}

void KeyMonitor::stop()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    keys = nullptr;
}

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Modifiers pressed on their own are part of the keys still to come.
    if (!keys || !keys->recording() || KeyInput::isModifierKey(*key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claimed so that no menu shortcut fires; the key press itself follows.
        event->accept();
        return true;
    }
    if (!keys->typed(*key))
        return false;
    event->accept();
    return true;
}

#include "moc_KeyMonitor.cpp"
