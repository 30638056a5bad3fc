#pragma once

#include <QObject>
#include <QPointer>

class Navigation;
class QWidget;

// The mouse's back and forward buttons step through the page history while the press lands
// in this window; presses elsewhere, and every other button, pass on. Goes with the window.
class SideButtons : public QObject {
    Q_OBJECT
public:
    SideButtons(Navigation &navigation, QWidget *window);
    ~SideButtons() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Navigation &navigation;
    QPointer<QWidget> window;
};
