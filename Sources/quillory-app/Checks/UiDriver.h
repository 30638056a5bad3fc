#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

// Drives a window the way a person does, for the scenario checks and the widget tests alike:
// finds widgets by object name, clicks them and types into them with the events the mouse and
// keyboard send, and tells which page the window shows. The checks wait for a page here, on the
// process clock; the tests wait with their own event-loop helper.
class UiDriver {
public:
    explicit UiDriver(QWidget *window) : root(window) {}

    QWidget *window() const { return root; }

    // The first widget of that object name, the window itself included, that shows when the
    // window does; none when there is none.
    QWidget *find(const QString &name) const;
    template <class T>
    T *find(const QString &name) const
    {
        return qobject_cast<T *>(find(name));
    }

    // A press and a release of the left button at the widget's middle; no when there is no such
    // widget, or it is hidden or disabled.
    bool click(const QString &name) const;
    static bool click(QWidget *widget);
    // Focuses the widget and types the text key by key; a line feed is the Return key. No when
    // there is no such widget, or it is hidden or disabled.
    bool type(const QString &name, const QString &text) const;
    static bool type(QWidget *widget, const QString &text);

    // The title of the page the window shows; empty when it has no page area.
    QString pageTitle() const;
    bool showsPage(const QString &title) const { return pageTitle() == title; }
    // Looks every 50 ms of the process clock whether the page of that title shows; no when it
    // still does not after the limit.
    QCoro::Task<bool> waitForPage(QString title, double milliseconds) const;

private:
    QPointer<QWidget> root;
};
