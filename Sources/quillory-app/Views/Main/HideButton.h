#pragma once

#include <QToolButton>

class AppModel;

// The toolbar's quick-hide button; it hides even when quick hide is switched off in Settings.
class HideButton : public QToolButton {
    Q_OBJECT
public:
    explicit HideButton(AppModel &model, QWidget *parent = nullptr);

private:
    void update();

    AppModel &model;
};
