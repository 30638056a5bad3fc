#pragma once

#include "Model/Item.h"
#include "Views/Parts/MenuEntry.h"

#include <QPoint>

#include <functional>
#include <optional>

class ItemActions;
class ModelChanges;
class Navigation;
class PrivacyGate;
class ProjectBook;
class SourceStatus;
class QMenu;
class QWidget;

// The one context menu of an indexed item, wherever an item is listed. It does nothing itself:
// every entry calls a part of the model or writes the clipboard. Its entries are read from the model each
// time the menu shows, and again while it is open when the index content changes.
class ItemMenu {
public:
    // What the entries read and act through.
    struct Parts {
        ItemActions &actions;
        Navigation &navigation;
        ProjectBook &projects;
        PrivacyGate &privacy;
        const SourceStatus &sources;
        ModelChanges &changes;
    };

    // `inProject` is the project on whose page the item is shown; `clear` the caller's own clear
    // action (Home cards), none in item rows.
    ItemMenu(const Parts &parts, Item item, std::optional<QString> inProject = std::nullopt, std::function<void()> clear = {});

    QList<MenuEntry> entries() const;
    // A menu that shows these entries, for a secondary click; owned by `parent`.
    QMenu *menu(QWidget *parent) const;
    // That menu opened at a point of the screen; it goes once it closes.
    void popup(QWidget *parent, const QPoint &global) const;

private:
    Parts parts;
    Item item;
    std::optional<QString> inProject;
    std::function<void()> clear;
};
