#pragma once

#include "Model/Item.h"

#include <QMimeData>

class QWidget;

#include <memory>

// What an item's drag carries: its id under the application's own item type, and a text every
// application may take. The desktop's drag protocols show every offered format to every client,
// so the id is never offered: only this process, which holds this object, can ask for it.
class ItemMimeData final : public QMimeData {
    Q_OBJECT

public:
    explicit ItemMimeData(const Item &item);

    // Only the text: what other applications are told the drag holds.
    QStringList formats() const override;
    // The text, and in this process the item type too.
    bool hasFormat(const QString &type) const override;

    // The text other applications get: the item's web address, else its title, else "Untitled".
    static QString textOf(const Item &item);

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    QByteArray id;
};

// A new drag of the item; records it as the item being dragged (Dragging::item).
std::unique_ptr<ItemMimeData> dragProvider(const Item &item);

// The property a drop target that is no item view carries: the drag types it takes, for
// whatever walks the window looking for targets (an item view's model answers that itself).
inline constexpr char dropTypesProperty[] = "quillory.dropTypes";
// Marks a target that takes items of ours.
void takesItems(QWidget &target);
