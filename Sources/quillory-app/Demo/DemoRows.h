#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/Source.h"

// Row builders the demo's table files share.
namespace DemoRows {

// A demo item's id: its source, then "demo-" and the row's stem.
inline QString id(Source source, const QString &stem)
{
    return rawValue(source) + QStringLiteral(":demo-") + stem;
}

// A document row: its address is "/demo/" and its file name.
inline Item document(Source source, const QString &stem, const QString &name, const QString &snippet, const QString &container,
                     Date modified, const QString &body = QString())
{
    return Item{.id = id(source, stem),
                .source = source,
                .title = name,
                .snippet = snippet,
                .container = container,
                .url = QStringLiteral("/demo/") + name,
                .modified = modified,
                .body = body,
                .kind = QStringLiteral("doc")};
}

} // namespace DemoRows
