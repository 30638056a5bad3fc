#pragma once

#include <QPointer>
#include <QWidget>

class KeyRow;
class Keys;
class QLabel;
class QPushButton;

// The shortcuts pane of the settings window: the general actions, the "Go to" actions, the
// note with a hint and "Reset All". Recording stops when the pane goes away.
class KeysSettings : public QWidget {
    Q_OBJECT
public:
    explicit KeysSettings(Keys &keys, QWidget *parent = nullptr);
    ~KeysSettings() override;

    QList<KeyRow *> rows() const { return keyRows; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refreshNote();
    void refreshResetAll();

    QPointer<Keys> keys;
    QList<KeyRow *> keyRows;
    QLabel *noteIcon;
    QLabel *noteText;
    QPushButton *resetAllButton;
};
