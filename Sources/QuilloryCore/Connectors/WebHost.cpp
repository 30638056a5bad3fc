/*
 * Parses strictly, so a malformed link gives an empty string instead of being repaired.
 */
#include "WebHost.h"

#include <QUrl>

QString webHost(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    return url.host(QUrl::FullyEncoded).remove(QStringLiteral("www."));
}
