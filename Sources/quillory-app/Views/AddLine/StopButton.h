#pragma once

#include <QPointer>
#include <QToolButton>

class AppModel;

// The plain button that stops the answer Ask is writing ("Stop answering").
class StopButton final : public QToolButton {
    Q_OBJECT

public:
    StopButton(AppModel &model, int side, QWidget *parent = nullptr);

private:
    QPointer<AppModel> model;
};
