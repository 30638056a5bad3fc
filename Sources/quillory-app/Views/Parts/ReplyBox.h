#pragma once

#include "Model/Item.h"
#include "Model/ReplyState.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class WriteBacks;

// The one-field reply under a Messages chat: a line of one to six rows that Return sends
// through Messages, the send button, and a status row that says how the send went. A send's
// result shows only while the box still shows the chat it was sent to.
class ReplyBox final : public QWidget {
    Q_OBJECT

public:
    explicit ReplyBox(WriteBacks &actions, QWidget *parent = nullptr);

    // The placeholder's name for the chat: the group's title, or a person's first name, or the
    // whole title when that is a number, else "them" or "the group".
    static QString who(const Item &item);

    const Item &item() const { return shown; }
    // Another chat empties the line and forgets the last send's state.
    void setItem(const Item &item);
    const ReplyState &state() const { return current; }
    QString text() const;
    // Sends the line as typed, unless it is blank or a send is under way.
    void send();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setState(const ReplyState &state);
    void fitLines();

    QPointer<WriteBacks> actions;
    Item shown;
    ReplyState current;
    // Counts the states set, so a late clearing of "Sent" leaves a newer state alone.
    quint64 generation = 0;
    QPlainTextEdit *field;
    QToolButton *sendButton;
    QLabel *statusIcon;
    QLabel *status;
    QPushButton *openButton;
};
