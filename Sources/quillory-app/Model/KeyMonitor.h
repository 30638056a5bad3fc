#pragma once

#include <QObject>
#include <QPointer>

class Keys;

// Hands every key press of the application to the shortcut recorder before any widget or
// shortcut sees it; a press the recorder consumes goes no further. Installed on the
// application only while a shortcut is being recorded.
class KeyMonitor : public QObject {
    Q_OBJECT
public:
    explicit KeyMonitor(Keys *keys);
    ~KeyMonitor() override;

    // Stops passing key presses on; the monitor may then be deleted later.
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Weak: a monitor that outlives its holder consumes nothing.
    QPointer<Keys> keys;
};
