#pragma once

#include "Model/Item.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class Spinner;
class WriteBacks;

// "Reply" and "Reply All" under a mail: both open Mail's own reply window for the message. While
// any reply is being prepared both are off, and the spinner turns beside that mail only.
class MailReplyButtons final : public QWidget {
    Q_OBJECT

public:
    MailReplyButtons(WriteBacks &actions, Item item, QWidget *parent = nullptr);

    const Item &item() const { return shown; }
    void setItem(const Item &item);

    QPushButton *replyButton() const { return reply; }
    QPushButton *replyAllButton() const { return replyAll; }
    // Whether the spinner shows (the reply being prepared is this mail's).
    bool busyHere() const;

private:
    void follow();

    QPointer<WriteBacks> actions;
    Item shown;
    QPushButton *reply;
    QPushButton *replyAll;
    Spinner *spinner;
};
