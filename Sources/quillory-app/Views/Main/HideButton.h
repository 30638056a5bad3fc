#pragma once

#include <QToolButton>

class Keys;
class ModelChanges;

// The toolbar's quick-hide button; it hides even when quick hide is switched off in Settings.
class HideButton : public QToolButton {
    Q_OBJECT
public:
    HideButton(Keys &keys, ModelChanges &changes, QWidget *parent = nullptr);

private:
    void update();

    Keys &keys;
};
