#pragma once

#include <QWidget>

class SourceStatus;
class QLabel;

// The pill at the foot of the page while every app is read again.
class RefreshLine : public QWidget {
    Q_OBJECT
public:
    explicit RefreshLine(SourceStatus &sources, QWidget *parent = nullptr);

    // The pill's text for a note with `reading` apps still being read.
    static QString text(int reading);

    QString shownText() const;

private:
    void update();

    SourceStatus &sources;
    QLabel *mark;
    QLabel *label;
};
