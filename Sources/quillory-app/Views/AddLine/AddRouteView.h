#pragma once

#include "Views/AddLine/AddRoute.h"

#include <QWidget>

class ModelChanges;
class QHBoxLayout;
class QToolButton;

// Draws an add line's route row: "Goes to" and the Goes-to menu showing Ask or the plan's app
// and preview, or the confirmation of the last add; nothing for a blank line. Drawn again on
// every change of the line while it is in sight; its menu is made again only when its entries
// change.
class AddRouteView final : public QWidget {
    Q_OBJECT

public:
    AddRouteView(const AddLine::Parts &adds, ModelChanges &changes, AddLine &line, bool ai, std::optional<Project> project,
                 QWidget *parent = nullptr);

    const AddRoute &route() const { return shown; }
    QToolButton *menuButton() const { return goesTo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void fillMenu(const QList<AddRoute::Entry> &entries);

    AddRoute shown;
    QPointer<AddLine> line;
    QHBoxLayout *row;
    QToolButton *goesTo = nullptr;
    // What the row and its menu were last drawn as.
    AddRoute::Look drawn;
    QList<AddRoute::Entry> menuEntries;
    // The line's choices the menu was made for.
    std::optional<Dest> menuPreset;
    std::optional<bool> menuAsks;
};
