#pragma once

#include "Views/Connections/ConnectionsPage.h"
#include "Views/Parts/Page.h"

#include <QHash>
#include <QPointer>

class AccountsSection;
class AskCard;
class ConnectorCard;
class DiskCard;
class LaunchTile;
class ModelChanges;
class PageRefresh;
class QLabel;
class QLayout;
class QScrollArea;
class SectionLabel;
class ShortcutCard;

// The Connections page: every block of the page's model as real widgets, kept and updated in
// place when the model changes, so the scroll position, hover and focus stay.
class ConnectionsView final : public Page {
    Q_OBJECT

public:
    ConnectionsView(const ConnectionsPage::Parts &parts, ModelChanges &changes, QWidget *parent = nullptr);

    QString title() const override { return ConnectionsPage::title(); }
    // Draws the page's model again; the page's refresh calls it once per turn of the event loop.
    void refresh();

private:
    struct Shelf {
        QLabel *note = nullptr;
        QList<ConnectorCard *> cards;
        QLayout *grid = nullptr;
    };

    QWidget *header();
    QWidget *closedBlock();
    QWidget *asksBlock();
    QWidget *footer();
    void refreshTiles();

    const ConnectionsPage page;
    PageRefresh *pageRefresh;
    QScrollArea *scroll;
    DiskCard *disk;
    ShortcutCard *shortcut;
    QList<Shelf> shelves;
    AccountsSection *accounts;
    QLayout *tileGrid = nullptr;
    QList<LaunchTile *> tiles;
    SectionLabel *asksTitle = nullptr;
    QList<AskCard *> asks;
    QLabel *count = nullptr;
};
