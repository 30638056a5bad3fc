#pragma once

#include <QPointer>
#include <QToolButton>

class AskBox;

// The plain button that stops the answer Ask is writing ("Stop answering").
class StopButton final : public QToolButton {
    Q_OBJECT

public:
    StopButton(AskBox &ask, int side, QWidget *parent = nullptr);

private:
    QPointer<AskBox> ask;
};
