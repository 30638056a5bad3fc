/*
 * Turns a key position into a press and a release for the window's QWindow. Posting returns before
 * delivery, so a caller has to let the event loop run before it looks for the effect.
 */
#include "Checks/CheckKeys.h"

#include "Model/KeyInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

bool CheckKeys::type(QWidget *window, quint16 code, const QString &characters, KeyMods mods)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return false;
    const Qt::KeyboardModifiers modifiers = KeyInput::qtModifiers(mods);
    int key = Qt::Key_unknown;
    // Without a key text or a sequence the key stays Key_unknown, and the events are still posted.
    if (const std::optional<QString> text = KeyCombo::keyText(code)) {
        const QKeySequence sequence = KeyInput::equivalent(KeyCombo{code, *text, mods});
        if (!sequence.isEmpty())
            key = sequence[0].key();
    }
    const quint32 scanCode = KeyInput::scanCodeOf(code).value_or(0);
    // The event queue takes ownership of posted events, hence the plain new.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(handle, new QKeyEvent(type, key, modifiers, scanCode, 0, 0, characters));
    return true;
}
