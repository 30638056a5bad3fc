#pragma once

#include "Views/Connections/Connections.h"

#include <QWidget>

class AccountCard;
class QLabel;

// Which internet accounts feed which apps: a heading with its hint and "Add an account", and
// one card per kind of account in the page's grid.
class AccountsSection final : public QWidget {
    Q_OBJECT

public:
    explicit AccountsSection(const Connections &page, QWidget *parent = nullptr);

    void refresh();

private:
    Connections page;
    QLabel *hint;
    QList<AccountCard *> cards;
};
