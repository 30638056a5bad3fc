#pragma once

#include "Model/KeyAction.h"

#include <QWidget>

class Keys;
class QLabel;
class QPushButton;
class QToolButton;

// One action of the shortcuts pane: its title, a button back to the standard shortcut while
// it is changed, and the shortcut button that starts and stops recording.
class KeyRow : public QWidget {
    Q_OBJECT
public:
    KeyRow(KeyAction action, Keys &keys, QWidget *parent = nullptr);

    KeyAction action() const { return rowAction; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    const KeyAction rowAction;
    Keys &keys;
    QLabel *titleLabel;
    QToolButton *resetButton;
    QPushButton *shortcutButton;
};
