#pragma once

#include "Views/Connections/ConnectionsPage.h"

#include <QAbstractButton>

class QToolButton;

// A tile that opens an app the page never reads: its icon and name, dimmed and disabled when
// the app is not on this machine; an app the user added shows a remove badge while hovered,
// and one no longer here is removed from its menu, which a disabled tile still opens.
class LaunchTile final : public QAbstractButton {
    Q_OBJECT

public:
    LaunchTile(const ConnectionsPage &page, QWidget *parent = nullptr);

    void show(const ConnectionsPage::LaunchTile &tile);
    const ConnectionsPage::LaunchTile &tile() const { return shown; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ConnectionsPage page;
    ConnectionsPage::LaunchTile shown;
    QToolButton *badge;
};

// The last tile: adds any app to open from the page and from Home.
class AddAppTile final : public QAbstractButton {
    Q_OBJECT

public:
    explicit AddAppTile(const ConnectionsPage &page, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionsPage page;
};
