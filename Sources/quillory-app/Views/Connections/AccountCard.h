#pragma once

#include "Views/Connections/Connections.h"

#include <QWidget>

class ElidedLabel;
class Panel;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The card of one kind of internet account: its name, what it fills, the icons of the apps it
// fills or an Add button, and a menu that leads to System Settings and to those apps.
class AccountCard final : public QWidget {
    Q_OBJECT

public:
    AccountCard(const Connections &page, Provider provider, QWidget *parent = nullptr);

    void show(const Connections::AccountCard &card);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Connections page;
    Provider provider;
    Panel *panel;
    QLabel *name;
    ElidedLabel *status;
    QWidget *iconRow;
    QHBoxLayout *icons;
    QPushButton *add;
    QList<Connections::AccountIcon> shownIcons;
};
