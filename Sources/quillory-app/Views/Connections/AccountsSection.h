#pragma once

#include "Views/Connections/ConnectionsPage.h"

#include <QWidget>

class AccountCard;
class QLabel;

// Which internet accounts feed which apps: a heading with its hint and "Add an account", and
// one card per kind of account in the page's grid.
class AccountsSection final : public QWidget {
    Q_OBJECT

public:
    explicit AccountsSection(const ConnectionsPage &page, QWidget *parent = nullptr);

    void refresh();

private:
    ConnectionsPage page;
    QLabel *hint;
    QList<AccountCard *> cards;
};
