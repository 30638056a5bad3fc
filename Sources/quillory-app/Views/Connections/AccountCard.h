#pragma once

#include "Views/Connections/ConnectionsPage.h"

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
    AccountCard(const ConnectionsPage &page, Provider provider, QWidget *parent = nullptr);

    void show(const ConnectionsPage::AccountCard &card);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ConnectionsPage page;
    Provider provider;
    Panel *panel;
    QLabel *name;
    ElidedLabel *status;
    QWidget *iconRow;
    QHBoxLayout *icons;
    QPushButton *add;
    QList<ConnectionsPage::AccountIcon> shownIcons;
};
