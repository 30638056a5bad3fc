#pragma once

#include <QPointer>
#include <QWidget>

class Navigation;

// The banner Home shows in place of its counts and cards while no app is connected.
class NothingOn final : public QWidget {
    Q_OBJECT

public:
    explicit NothingOn(Navigation &navigation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<Navigation> navigation;
};
