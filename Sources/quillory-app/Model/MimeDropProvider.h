#pragma once

#include "Model/DropProvider.h"

#include <QList>

#include <memory>

class QMimeData;

// The things of a Qt drag: the application's own item under the format named by its type, the
// addresses of "text/uri-list" and the text of "text/plain". What it needs is copied when it is
// made, since the drag's data goes with the drop event.
class MimeDropProvider final : public DropProvider {
public:
    // One provider per address when the drag carries several and no item of ours; otherwise one
    // holding whatever of the three the drag has, which for an image alone is nothing.
    static QList<std::shared_ptr<DropProvider>> providers(const QMimeData &data);

    bool conformsTo(const QString &type) const override;
    bool canLoadText() const override;
    void loadData(const QString &type, Done<QByteArray> done) override;
    void loadURL(Done<QUrl> done) override;
    void loadText(Done<QString> done) override;

private:
    std::optional<QByteArray> item;
    std::optional<QUrl> url;
    std::optional<QString> text;
};
