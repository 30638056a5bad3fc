/*
 * Builds items whose id joins the source's raw value and the key with a colon. The full item
 * starts from the plain one and then sets the other fields, so both have the same id for the same
 * source and key.
 */
#include "ItemFactory.h"

Item ItemFactory::item(Source source, const QString &key, const QString &title, const QString &body)
{
    Item item;
    item.id = rawValue(source) + QLatin1Char(':') + key;
    item.source = source;
    item.title = title;
    item.body = body;
    return item;
}

Item ItemFactory::full(Source source, const QString &key)
{
    Item item = ItemFactory::item(source, key, QStringLiteral("Title ") + key, QStringLiteral("Body of ") + key);
    item.snippet = QStringLiteral("Snippet ") + key;
    item.container = QStringLiteral("Container ") + key;
    item.colorHex = QStringLiteral("#12AB9F");
    // The fractions used here (.25, .5, .75, .125) are exact in binary, so dates can be compared
    // for equality.
    item.start = Date{790000000.25};
    item.end = Date{790003600.5};
    item.allDay = true;
    item.due = Date{790100000.75};
    item.dueIsDateOnly = true;
    item.done = true;
    item.handles = {QStringLiteral("ann@example.com"), QStringLiteral("+15551234567")};
    item.url = QStringLiteral("https://example.com/") + key;
    item.modified = Date{789999999.125};
    item.kind = QStringLiteral("doc");
    item.unread = true;
    // One file has a path and bytes, the other neither, so both forms of the optional values are
    // covered.
    item.files = {Attached(QStringLiteral("plan.pdf"), QStringLiteral("/home/ann/plan.pdf"), QStringLiteral("com.adobe.pdf"),
                           QByteArray("\x89PNG", 4)),
                  Attached(QStringLiteral("notes.txt"), std::nullopt, QStringLiteral("public.plain-text"))};
    return item;
}

QStringList ItemFactory::ids(const QList<Item> &items)
{
    QStringList found;
    for (const Item &item : items)
        found.append(item.id);
    return found;
}
