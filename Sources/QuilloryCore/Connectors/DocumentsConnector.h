#pragma once

#include "Connector.h"
#include "Spotlight.h"

// The document apps (TextEdit, Pages, Numbers, Keynote, Preview, Word, Excel, PowerPoint): one
// metadata query per app, one item per document. The metadata index answers for any file the
// user can see, so no permission is needed.
class DocumentsConnector final : public Connector {
public:
    explicit DocumentsConnector(Source source) : Connector(source) {}

    Access access() const override { return Access::granted; }
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;

    // The fetch itself, blocking the calling thread.
    QList<Item> read() const;

    // The query matching any of the content-type prefixes.
    static QString types(const QStringList &prefixes);
    // The item of a found file: id "<source key>:<path>", kind as given.
    static Item item(const Spotlight::Hit &hit, Source source, const QString &kind);

    static constexpr int limit = 400;
};
