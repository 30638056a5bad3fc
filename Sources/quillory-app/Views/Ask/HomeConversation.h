#pragma once

#include "Views/Rows/RowParts.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

class AskBox;
class AskTurn;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The Ask conversation under an add line: a header with the button that ends it, and one turn
// per question in a list that grows to `maxHeight` and scrolls beyond it. Every change of the
// conversation is matched to the turns and cards on screen by id and redraws only what changed,
// so a selection and the scroll position survive a streaming answer. A new turn scrolls to the
// end with a short animation, a growing answer at once; a view made on a conversation under way
// stays where it is. Its callers show it only while the conversation has turns.
class HomeConversation final : public QWidget {
    Q_OBJECT

public:
    static constexpr int startHeight = 80;

    // `bare` leaves out the panel, for a place that already has one.
    HomeConversation(AskBox &ask, const RowParts &rows, bool bare, int maxHeight, QWidget *parent = nullptr);
    ~HomeConversation() override;

    bool bare() const { return isBare; }
    int maxHeight() const { return most; }
    // The height of the list's content, its insets included, as last measured.
    int contentHeight() const { return measured; }
    QScrollArea *list() const { return scroller; }
    QToolButton *endButton() const { return end; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Brings the turns on screen in line with the conversation.
    void follow(bool scroll);
    void measure();
    void scrollToEnd(bool animated);

    AskBox &ask;
    RowParts rows;
    bool isBare;
    int most;
    int measured = startHeight;
    QToolButton *end;
    QScrollArea *scroller;
    QWidget *column;
    QVBoxLayout *turnsLayout;
    QHash<QUuid, AskTurn *> shown;
    QList<QUuid> order;
    QString lastAnswer;
    // The scroll to the end that the content's growth repeats, until the next change or until
    // the reader moves the list.
    enum class Pending { none, instant, animated };
    Pending pending = Pending::none;
};
