/*
 * Reads the account file, checks its url and asks the keyring for the password, giving one Reading
 * that says how far this got. Each failed step returns early with a status and, where something is
 * wrong, a problem text. The identity taken from a Reading is what change() compares, so a caller
 * keeps the last identity and passes it in with the new one.
 */
#include "CloudAccount.h"

#include "Keychain.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// The url and user stay empty, so identity() is none here just as with no account; only the status
// tells the two apart.
CloudAccount::Reading undetermined(QString problem)
{
    CloudAccount::Reading reading;
    reading.status = CloudAccount::Status::couldNotDetermine;
    reading.problem = std::move(problem);
    return reading;
}

} // namespace

std::optional<QString> CloudAccount::Reading::identity() const
{
    if (url.isEmpty() || user.isEmpty())
        return std::nullopt;
    return user + QLatin1Char(' ') + url.toString(QUrl::StripTrailingSlash);
}

QString CloudAccount::file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/quillory-platform/cloud-account.json");
}

bool CloudAccount::safeURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    // QUrl::host() gives an IPv6 address without its brackets.
    if (host == QLatin1String("localhost") || host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8 written as four decimal parts.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
        bool number = false;
        return part.toUInt(&number) <= 255 && number;
    });
}

CloudAccount::Reading CloudAccount::read()
{
    const QString path = file();
    const QFileInfo info(path);
    // exists() follows links, so a dangling link counts as missing; the second test sends it on to
    // fail at open() as unreadable, not as no account.
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return undetermined(QStringLiteral("the cloud account file can't be read"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    const QJsonValue url = document.object().value(QStringLiteral("url"));
    const QJsonValue user = document.object().value(QStringLiteral("user"));
    if (error.error != QJsonParseError::NoError || !url.isString() || !user.isString() || user.toString().isEmpty())
        return undetermined(QStringLiteral("the cloud account file needs the texts \"url\" and \"user\""));
    const QUrl location(url.toString(), QUrl::StrictMode);
    if (!safeURL(location))
        return undetermined(QStringLiteral("the cloud account's url must be https, or http to this computer"));

    Reading reading;
    reading.url = location;
    reading.user = user.toString();
    // The url and user are already filled in, so whatever the keyring answers, identity() stays
    // the same and change() sees no sign-out.
    const Keychain::Lookup lookup = Keychain::current().find(keychainService, reading.user);
    if (lookup.notFound()) {
        reading.status = Status::temporarilyUnavailable;
    } else if (!lookup.found()) {
        reading.status = Status::couldNotDetermine;
        reading.problem = QStringLiteral("the keyring can't be reached (%1)").arg(lookup.status);
    } else {
        reading.status = Status::available;
        reading.password = lookup.value;
    }
    return reading;
}

std::optional<CloudAccount::Change> CloudAccount::change(const std::optional<QString> &before,
                                                         const std::optional<QString> &now)
{
    if (before == now)
        return std::nullopt;
    if (!before)
        return Change::signIn;
    if (!now)
        return Change::signOut;
    return Change::switchAccounts;
}
