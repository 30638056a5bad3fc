/*
 * Splits a drag's data into providers that hold their own copies, then answers each load from
 * those copies. The load methods call done before they return, with nullopt for what the drag
 * lacked.
 */
#include "Model/MimeDropProvider.h"

#include <QMimeData>

QList<std::shared_ptr<DropProvider>> MimeDropProvider::providers(const QMimeData &data)
{
    const bool ours = data.hasFormat(itemType);
    const QList<QUrl> urls = data.hasUrls() ? data.urls() : QList<QUrl>();
    QList<std::shared_ptr<DropProvider>> list;
    // Three addresses without our item give three providers, each with one address and no text.
    if (!ours && urls.size() > 1) {
        for (const QUrl &address : urls) {
            auto one = std::make_shared<MimeDropProvider>();
            one->url = address;
            list.append(one);
        }
        return list;
    }
    auto one = std::make_shared<MimeDropProvider>();
    if (ours)
        one->item = data.data(itemType);
    // Our item dragged with several addresses gives one provider whose url stays empty, since one
    // provider can't hold them all.
    if (urls.size() == 1)
        one->url = urls.first();
    if (data.hasText())
        one->text = data.text();
    list.append(one);
    return list;
}

bool MimeDropProvider::conformsTo(const QString &type) const
{
    if (type == itemType)
        return item.has_value();
    if (type == urlType)
        return url.has_value();
    return false;
}

bool MimeDropProvider::canLoadText() const
{
    return text.has_value();
}

void MimeDropProvider::loadData(const QString &type, Done<QByteArray> done)
{
    done(type == itemType ? item : std::nullopt);
}

void MimeDropProvider::loadURL(Done<QUrl> done)
{
    done(url);
}

void MimeDropProvider::loadText(Done<QString> done)
{
    done(text);
}
