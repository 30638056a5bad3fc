#pragma once

#include "Views/Connections/ConnectionsPage.h"

#include <QWidget>

class AppIconView;
class ElidedLabel;
class Panel;
class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;

// The card of one source app: its icon, name and status line, the Show on iPhone button and
// the switch, named by the app. It shows what the page's model says and forwards each click.
class ConnectorCard final : public QWidget {
    Q_OBJECT

public:
    ConnectorCard(const ConnectionsPage &page, Source source, QWidget *parent = nullptr);

    Source source() const { return shown.source; }
    void show(const ConnectionsPage::ConnectorCard &card);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ConnectionsPage page;
    ConnectionsPage::ConnectorCard shown;
    Panel *panel;
    AppIconView *icon;
    QLabel *name;
    ElidedLabel *status;
    QPushButton *statusLink;
    QToolButton *phone;
    QAbstractButton *toggle;
};
