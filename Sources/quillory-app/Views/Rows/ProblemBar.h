#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPainter;
class QPushButton;

// The banner at the foot of the page area that shows the model's problem sentence, with "OK"
// to dismiss it. Hidden, taking no room, while there is no problem.
class ProblemBar final : public QWidget {
    Q_OBJECT

public:
    // The problem line the bar shows and clears.
    struct Line {
        // The sentence now; none while there is no problem.
        std::function<std::optional<QString>()> problem;
        // Clears the sentence.
        std::function<void()> dismiss;
        // Calls `changed` after each change of the sentence while `context` lives.
        std::function<void(QObject *context, const std::function<void()> &changed)> follow;
    };

    explicit ProblemBar(Line line, QWidget *parent = nullptr);

    QLabel *text() const { return sentence; }
    QPushButton *okButton() const { return ok; }
    // The material of the bars at the foot of the page area: the window's own colour, a
    // hairline above.
    static void paintBar(QPainter &painter, const QRect &rect, const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    Line line;
    QLabel *sentence;
    QPushButton *ok;
};
