#pragma once

#include "Views/Connections/ConnectionsPage.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

// One of the three cards of "What it will ask": a title, a line and the icons of the apps it
// is about.
class AskCard final : public QWidget {
    Q_OBJECT

public:
    explicit AskCard(QWidget *parent = nullptr);

    void show(const ConnectionsPage::AskCard &card);

private:
    QLabel *title;
    QLabel *line;
    QWidget *iconRow;
    QHBoxLayout *icons;
    QStringList shownIcons;
};
