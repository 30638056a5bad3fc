#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class QLabel;
class QPainter;
class QPushButton;

// The banner at the foot of the page area that shows the model's problem sentence, with "OK"
// to dismiss it. Hidden, taking no room, while there is no problem.
class ProblemBar final : public QWidget {
    Q_OBJECT

public:
    explicit ProblemBar(AppModel &model, QWidget *parent = nullptr);

    QLabel *text() const { return sentence; }
    QPushButton *okButton() const { return ok; }
    // The material of the bars at the foot of the page area: the window's own colour, a
    // hairline above.
    static void paintBar(QPainter &painter, const QRect &rect, const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<AppModel> model;
    QLabel *sentence;
    QPushButton *ok;
};
