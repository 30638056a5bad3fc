// What the cloud server sends: a zone listing (WebDAV multistatus) and a record file's body.
#include "FuzzTarget.h"

#include "CloudSync/CloudDatabase.h"
#include "CloudSync/CloudError.h"

QUILLORY_FUZZ_TARGET(CloudListing)
{
    try {
        for (const QString &name : CloudDatabase::listing(input).keys()) {
            if (!CloudDatabase::recordNameIsValid(name))
                abort();
        }
    } catch (const CloudError &) {
    }
    static const CloudDatabase database({QUrl(QStringLiteral("http://127.0.0.1:1/share")), QStringLiteral("user"), "password"},
                                        QStringLiteral("Development"), QByteArray(CloudDatabase::keyLength, 'k'));
    database.open(QString(64, QLatin1Char('a')), input);
}
