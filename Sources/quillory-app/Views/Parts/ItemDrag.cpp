/*
 * Packs an item into drag data and marks the widgets that take it. dragProvider stores the item in
 * Dragging::item() before it builds the data; the text is fixed at construction, while the id is
 * kept aside and handed out by retrieveData alone.
 */
#include "Views/Parts/ItemDrag.h"

#include "Model/DropProvider.h"
#include "Model/Dragging.h"

#include <QWidget>

namespace {

const QString plainText = QStringLiteral("text/plain");

} // namespace

ItemMimeData::ItemMimeData(const Item &item) : id(item.id.toUtf8())
{
    setText(textOf(item));
}

QStringList ItemMimeData::formats() const
{
    return {plainText};
}

bool ItemMimeData::hasFormat(const QString &type) const
{
    return type == plainText || type == DropProvider::itemType;
}

QString ItemMimeData::textOf(const Item &item)
{
    if (item.url && item.url->startsWith(QLatin1String("http")))
        return *item.url;
    if (!item.title.isEmpty())
        return item.title;
    return QStringLiteral("Untitled");
}

QVariant ItemMimeData::retrieveData(const QString &type, QMetaType preferred) const
{
    if (type == DropProvider::itemType)
        return id;
    return QMimeData::retrieveData(type, preferred);
}

std::unique_ptr<ItemMimeData> dragProvider(const Item &item)
{
    Dragging::item() = item;
    return std::make_unique<ItemMimeData>(item);
}

#include "moc_ItemDrag.cpp"

void takesItems(QWidget &target)
{
    target.setProperty(dropTypesProperty, QStringList{DropProvider::itemType});
}
