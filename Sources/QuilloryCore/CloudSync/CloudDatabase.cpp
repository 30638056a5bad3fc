/*
 * Stores, fetches, lists and deletes encrypted records as files on a WebDAV share, one blocking
 * HTTP exchange at a time. Each exchange runs through request(), which throws when no complete
 * answer arrives or the server answers 429, and otherwise leaves the status to its caller. When a
 * record or the zone is missing, throwMissingZone() probes the folders to find out how much is
 * gone. seal() and open() are the two directions of the stored body, and both tie it to the
 * record's path. Account, key and environment stay fixed after construction, while the network
 * manager is shared by the requests of one thread.
 */
#include "CloudSync/CloudDatabase.h"

#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "Keychain.h"
#include "Network.h"
#include "SecureRandom.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

#include <openssl/evp.h>

#include <memory>

namespace {

// The sealed field is nonce, ciphertext and tag in a row, so an empty record still takes 12 + 16 =
// 28 bytes, the least that open() accepts.
constexpr int nonceLength = 12;
constexpr int tagLength = 16;

using Cloud::text;

// The error for a failed request without an HTTP answer.
CloudError transportError(QNetworkReply::NetworkError error, bool timedOut)
{
    // Asked first because our own abort() leaves the reply with OperationCanceledError, which the
    // switch would describe as a connection that broke off.
    if (timedOut)
        return CloudError(CloudError::networkFailure, text("the cloud server did not answer in time"));
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return CloudError(CloudError::networkUnavailable, text("the cloud server can't be reached"));
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionClosedError:
        return CloudError(CloudError::networkFailure, text("the connection to the cloud server broke off"));
    // What lands here, a failed TLS handshake for one, gets a code that transient() does not count
    // as worth repeating.
    default:
        return CloudError(CloudError::serverRejectedRequest, text("the cloud request failed (%1)").arg(int(error)));
    }
}

// The error for an HTTP answer that is not a success; a record that is missing is 11 here, and
// the callers that know better turn it into a zone error.
CloudError statusError(int status)
{
    const QString message = text("the cloud server answered %1").arg(status);
    switch (status) {
    case 401: return CloudError(CloudError::notAuthenticated, message);
    case 403: return CloudError(CloudError::managedAccountRestricted, message);
    case 404: return CloudError(CloudError::unknownItem, message);
    // WebDAV answers 409 when the parent folder of the target does not exist, which for a record
    // means the zone.
    case 409: return CloudError(CloudError::zoneNotFound, message);
    // The answer when the If-Match or If-None-Match condition that saveRecord() sends does not
    // hold.
    case 412: return CloudError(CloudError::serverRecordChanged, message);
    case 423: return CloudError(CloudError::zoneBusy, message);
    case 429: return CloudError(CloudError::requestRateLimited, message);
    case 503: return CloudError(CloudError::serviceUnavailable, message);
    case 507: return CloudError(CloudError::quotaExceeded, message);
    default: return CloudError(CloudError::serverRejectedRequest, message);
    }
}

// The wait a 429 asks for: seconds, or an HTTP date (always in GMT), at most an hour; none for
// anything else.
std::optional<double> retryWait(const QByteArray &value)
{
    const QByteArray field = value.trimmed();
    bool number = false;
    double seconds = field.toDouble(&number);
    if (!number) {
        if (!field.endsWith(" GMT"))
            return std::nullopt;
        // Qt's RFC 2822 parser wants a numeric offset, so "Sun, 06 Nov 1994 08:49:37 GMT" is read
        // as "Sun, 06 Nov 1994 08:49:37 +0000".
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(field.chopped(4) + " +0000"), Qt::RFC2822Date);
        if (!when.isValid())
            return std::nullopt;
        // A date that has already passed means no wait, not a negative one.
        seconds = std::max(0.0, Date::fromDateTime(when).since(Clock::current().now()));
    }
    // Negated on purpose: a NaN fails every comparison, so this form refuses it together with
    // negative numbers.
    if (!(seconds >= 0))
        return std::nullopt;
    return std::min(seconds, 3600.0);
}

// Whether the connection failed, rather than the server answering with a failure: after a
// status line, a body that broke off or never ended.
bool brokenOff(QNetworkReply::NetworkError error)
{
    // Relies on the order of Qt's enum: the network layer's errors stand before the first proxy
    // error, while those made from an HTTP status, such as the one for 404, come later and must
    // not count as a broken connection.
    return (error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError)
           || error == QNetworkReply::ProxyConnectionClosedError || error == QNetworkReply::ProxyTimeoutError
           || error == QNetworkReply::ProtocolFailure;
}

bool success(int status)
{
    // The whole range is needed: PROPFIND succeeds with 207, a newly made file or folder with 201.
    return status >= 200 && status < 300;
}

// The last segment of an href, percent-decoded.
QString lastSegment(const QString &href)
{
    // Servers may send a full URL or a bare path, and QUrl takes both. The slashes at the end go
    // first, or a folder would give an empty name: "/dav/zone/ab%63/" becomes "abc".
    QString path = QUrl(href).path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Lets Cipher free the context on every way out, including the throw in seal() and the early
// return in open().
struct EvpContext {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, EvpContext>;

} // namespace

// What one exchange brought back. A status of 0 stands for no status line; request() throws in
// that case, so its callers don't meet it.
struct CloudDatabase::Response {
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QByteArray retryAfter;
};

// The key must hold keyLength bytes: the cipher gets only a pointer and reads as many bytes as
// AES-256 needs.
CloudDatabase::CloudDatabase(Account account, QString environment, QByteArray key, double timeout)
    : account(std::move(account)), environment(std::move(environment)), key(std::move(key)), timeout(timeout)
{
    // The environment comes from the bundle information, which a file can override: it must
    // stay one plain folder name.
    static const QRegularExpression plain(text("^[A-Za-z0-9]+$"));
    // Works on the member, since the parameter of the same name has been moved from. A value such
    // as "../x" or an empty one falls back to the fixed name.
    if (!plain.match(this->environment).hasMatch())
        this->environment = text("Development");
}

// Only a definite "not found" leads to a new key. Any other trouble throws, because records sealed
// with the stored key would not open with a fresh one.
QByteArray CloudDatabase::recordKey()
{
    Keychain &keychain = Keychain::current();
    const Keychain::Lookup lookup = keychain.find(keyService, keyAccount);
    if (lookup.found()) {
        // A key of the wrong length is reported and left in place, not replaced.
        if (lookup.value.size() != keyLength)
            throw CloudError(CloudError::serverRejectedRequest, text("the cloud record key in the keyring is damaged"));
        return lookup.value;
    }
    if (!lookup.notFound())
        throw CloudError(CloudError::serverRejectedRequest, text("the keyring can't be reached (%1)").arg(lookup.status));
    QByteArray made(keyLength, '\0');
    if (SecureRandom::fill(made) != 0)
        throw CloudError(CloudError::serverRejectedRequest, text("no random bytes for the cloud record key"));
    // The key is stored before anyone can use it; if that fails it is dropped, so no record gets
    // sealed with a key that the next start would not have.
    const qint32 status = keychain.add({keyService, keyAccount, text("Quillory cloud record key"),
                                        text("Encrypts what Quillory keeps in your cloud"), made});
    if (status != Keychain::success)
        throw CloudError(CloudError::serverRejectedRequest, text("the keyring can't be reached (%1)").arg(status));
    return made;
}

// Guards both directions: names are appended to the URL path as they are, and listing() uses the
// same test to leave out foreign files. Upper-case hex digits are refused.
bool CloudDatabase::recordNameIsValid(const QString &name)
{
    static const QRegularExpression hex(text("^[0-9a-f]{64}$"));
    return name == Cloud::generationName || hex.match(name).hasMatch();
}

// Ends in a slash, so that zonePath() and recordPath() can append to it and the folder requests
// name a folder.
QString CloudDatabase::containerPath() const
{
    return Cloud::container + QLatin1Char('/') + environment + QLatin1Char('/');
}

QString CloudDatabase::zonePath() const
{
    return containerPath() + Cloud::zoneName + QLatin1Char('/');
}

// Serves both as the address and as the additional data of the encryption, so a change to this
// layout would leave the stored records unopenable.
QString CloudDatabase::recordPath(const QString &name) const
{
    return zonePath() + name;
}

// Every call draws a new nonce, so the same json saved twice gives different bodies. GCM loses its
// protection when a nonce repeats under one key, which is why a failure of the random source must
// throw.
QByteArray CloudDatabase::seal(const QString &name, const QByteArray &json) const
{
    QByteArray nonce(nonceLength, '\0');
    if (SecureRandom::fill(nonce) != 0)
        throw CloudError(CloudError::serverRejectedRequest, text("no random bytes to seal a record"));
    const QByteArray aad = recordPath(name).toUtf8();
    QByteArray out(json.size(), '\0');
    QByteArray tag(tagLength, '\0');
    int length = 0;
    const Cipher context(EVP_CIPHER_CTX_new());
    const auto bytes = [](QByteArray &array) { return reinterpret_cast<unsigned char *>(array.data()); };
    const auto in = [](const QByteArray &array) { return reinterpret_cast<const unsigned char *>(array.constData()); };
    // The order is fixed: key and nonce, additional data (passed with no output buffer),
    // plaintext, final, and only then the tag, which does not exist earlier. The first step that
    // fails skips the rest. GCM adds no padding, so `out` needs just the size of the json.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, in(key), in(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length, in(aad), int(aad.size())) != 1
        || EVP_EncryptUpdate(context.get(), bytes(out), &length, in(json), int(json.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), bytes(out) + length, &length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, tag.data()) != 1)
        throw CloudError(CloudError::serverRejectedRequest, text("a record could not be sealed"));
    // For 100 bytes of json the field holds 12 + 100 + 16 = 128 bytes, which is 172 characters of
    // Base64. The record type stays outside the encryption.
    const QJsonObject body{{text("recordType"), Cloud::recordType},
                           {Cloud::field, QString::fromLatin1((nonce + out + tag).toBase64())}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Undoes seal(). Bad JSON, a missing field, bad Base64, too few bytes and a tag that doesn't match
// all give none, so a caller can't tell them apart.
std::optional<QByteArray> CloudDatabase::open(const QString &name, const QByteArray &body) const
{
    const QJsonValue field = QJsonDocument::fromJson(body).object().value(Cloud::field);
    if (!field.isString())
        return std::nullopt;
    // Without the abort option Qt would skip illegal characters and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(field.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Below 28 bytes nonce and tag would overlap and the ciphertext length would turn negative.
    // Exactly 28 is fine and opens as an empty json.
    if (!decoded || decoded.decoded.size() < nonceLength + tagLength)
        return std::nullopt;
    const QByteArray sealed = decoded.decoded;
    const QByteArray nonce = sealed.left(nonceLength);
    QByteArray tag = sealed.right(tagLength);
    const QByteArray cipher = sealed.mid(nonceLength, sealed.size() - nonceLength - tagLength);
    const QByteArray aad = recordPath(name).toUtf8();
    QByteArray out(cipher.size(), '\0');
    int length = 0;
    const Cipher context(EVP_CIPHER_CTX_new());
    const auto in = [](const QByteArray &array) { return reinterpret_cast<const unsigned char *>(array.constData()); };
    auto *target = reinterpret_cast<unsigned char *>(out.data());
    // The tag has to be set before the final step, which is where it is checked. Until that
    // succeeds `out` holds unverified bytes, so it must not be returned any earlier.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, in(key), in(nonce)) != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length, in(aad), int(aad.size())) != 1
        || EVP_DecryptUpdate(context.get(), target, &length, in(cipher), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), target + length, &length) != 1)
        return std::nullopt;
    return out;
}

// Runs one exchange and waits for it on a local event loop, which also delivers other events of
// this thread, so code on it can run in the meantime. Besides 429, an HTTP failure status is
// returned, not thrown, because its meaning depends on the call.
CloudDatabase::Response CloudDatabase::request(const QByteArray &verb, const QString &path, const QByteArray &body,
                                               const QList<std::pair<QByteArray, QByteArray>> &headers) const
{
    QUrl url = account.url;
    QString base = url.path();
    // Makes a share given as "/dav" and one given as "/dav/" lead to the same record path.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    url.setPath(base + path);

    Network::ready();
    // One manager a thread: it keeps its connections to the server open between requests.
    thread_local QNetworkAccessManager manager;
    // A redirect could carry the password to another server.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(url);
    // Limits how long the transfer may stand still, not how long it takes in total; a server that
    // keeps sending a little at a time is stopped by the `limit` timer below.
    request.setTransferTimeout(int(timeout * 1000));
    request.setRawHeader("Authorization", "Basic " + (account.user.toUtf8() + ':' + account.password).toBase64());
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!body.isEmpty() || verb == "PUT")
        request.setHeader(QNetworkRequest::ContentTypeHeader, verb == "PUT" ? "application/json" : "application/xml");

    // HEAD goes its own way: as a custom verb the reply would wait for a body that never comes.
    QNetworkReply *reply = verb == "HEAD" ? manager.head(request) : manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    bool timedOut = false;
    bool tooLarge = false;
    QTimer limit;
    limit.setSingleShot(true);
    // The flag is set before abort(), which emits finished and so ends the loop. The lambda below
    // keeps the same order.
    QObject::connect(&limit, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    // The total is -1 while the length is unknown, so the bytes received are checked as well. A
    // length announced above the limit stops the transfer before the body has come in.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > bodyLimit || total > bodyLimit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // One second behind the transfer timeout: at 30 seconds, a stalled transfer is ended by Qt
    // after 30000 ms and this timer would fire at 31000 ms.
    limit.start(int(timeout * 1000) + 1000);
    // A quit() sent before exec() has no effect, so waiting for a reply that is already finished
    // would never end.
    if (!reply->isFinished())
        loop.exec();
    // Only schedules the deletion: the reply can still be read below, and the throws that follow
    // have nothing to free.
    reply->deleteLater();

    // Comes before the general check, since the abort also looks like a lost connection, and that
    // code would count as transient and be tried again.
    if (tooLarge)
        throw CloudError(CloudError::serverRejectedRequest, text("the cloud server sent more than a record may hold"));
    Response response;
    // Without a status line the attribute is invalid and toInt() gives 0.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status line is not yet an answer: a body cut short by the server, the network or our
    // own time limit fails like no answer at all, never as a shorter body.
    if (response.status == 0 || timedOut || brokenOff(reply->error()))
        throw transportError(reply->error(), timedOut);
    response.body = reply->readAll();
    // Qt can end a reply as done when the connection closes once what came is read; a body
    // shorter than the length it was sent with was cut short all the same.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // HEAD is left out because it announces the length of a body that it doesn't send.
    if (verb != "HEAD" && length.isValid() && length.toLongLong() != response.body.size())
        throw transportError(QNetworkReply::RemoteHostClosedError, false);
    response.etag = reply->rawHeader("ETag");
    response.retryAfter = reply->rawHeader("Retry-After");
    // Handled here so that every call reports the wait in the same way.
    if (response.status == 429) {
        CloudError error = statusError(429);
        error.retryAfter = retryWait(response.retryAfter);
        throw error;
    }
    return response;
}

// Depth 0 asks about the path alone, without its children. Only a 404 means no; any other failure
// throws, so trouble isn't taken for absence.
bool CloudDatabase::exists(const QString &path) const
{
    const Response response = request("PROPFIND", path, {}, {{"Depth", "0"}});
    if (response.status == 404)
        return false;
    if (!success(response.status))
        throw statusError(response.status);
    return true;
}

// Looks from the inside out. If the zone is there, the fallback status decides: 404 becomes
// unknownItem, 409 zoneNotFound. The probes are requests of their own and may throw their own
// errors instead.
void CloudDatabase::throwMissingZone(int fallback) const
{
    if (exists(zonePath()))
        throw statusError(fallback);
    if (exists(containerPath()))
        throw CloudError(CloudError::zoneNotFound, text("the zone is not on the cloud server"));
    throw CloudError(CloudError::userDeletedZone, text("the container is gone from the cloud server"));
}

CloudRecord CloudDatabase::fetchRecord(const QString &name) const
{
    // A name we could not have made is treated like a missing record, without asking the server.
    if (!recordNameIsValid(name))
        throw CloudError(CloudError::unknownItem, text("not a record name"));
    const Response response = request("GET", recordPath(name), {}, {});
    if (response.status == 404)
        throwMissingZone(404);
    if (!success(response.status))
        throw statusError(response.status);
    CloudRecord record;
    record.name = name;
    const QJsonValue type = QJsonDocument::fromJson(response.body).object().value(text("recordType"));
    record.recordType = type.isString() ? type.toString() : QString();
    // A body that doesn't open still gives a record with its tag, so a later save can name the
    // copy it replaces.
    record.json = open(name, response.body);
    // Kept byte for byte, quotes included, since saveRecord() sends it back as Latin-1 and the
    // server compares it.
    if (!response.etag.isEmpty())
        record.etag = QString::fromLatin1(response.etag);
    return record;
}

QString CloudDatabase::saveRecord(const CloudRecord &record, const std::optional<QString> &knownTag) const
{
    if (!recordNameIsValid(record.name))
        throw CloudError(CloudError::serverRejectedRequest, text("not a record name"));
    const QByteArray body = seal(record.name, record.json.value_or(QByteArray()));
    // The record's own tag goes before `knownTag`. With either, the save replaces only that very
    // copy; with neither, "If-None-Match: *" lets it through only where no file exists.
    const std::optional<QString> tag = record.etag ? record.etag : knownTag;
    const QList<std::pair<QByteArray, QByteArray>> condition{
        tag ? std::pair<QByteArray, QByteArray>{"If-Match", tag->toLatin1()}
            : std::pair<QByteArray, QByteArray>{"If-None-Match", "*"}};
    const Response response = request("PUT", recordPath(record.name), body, condition);
    if (response.status == 412) {
        CloudError error = statusError(412);
        try {
            // A second request after the refusal, so this is the copy the server has now, which
            // may be newer than the one that caused the 412.
            error.serverRecord = fetchRecord(record.name);
        } catch (const CloudError &missing) {
            // No zone: that is the failure to report. No record: the copy went again, and a
            // retry without it finds out what is there.
            if (missing.code() != CloudError::unknownItem)
                throw;
        }
        throw error;
    }
    // A PUT creates its file, so the record itself can't be what is missing; the fallback is
    // therefore the zone error and not unknownItem.
    if (response.status == 404 || response.status == 409)
        throwMissingZone(409);
    if (!success(response.status))
        throw statusError(response.status);
    if (!response.etag.isEmpty())
        return QString::fromLatin1(response.etag);
    // The server names the new tag only when asked.
    const Response head = request("HEAD", recordPath(record.name), {}, {});
    // With a refusal such as 404 the tag stays empty and no error is raised, as the record is
    // already stored.
    return success(head.status) ? QString::fromLatin1(head.etag) : QString();
}

// Sends no condition, so whatever copy the server has goes. Deleting a record that isn't there
// throws unknownItem when the zone exists.
void CloudDatabase::deleteRecord(const QString &name) const
{
    if (!recordNameIsValid(name))
        throw CloudError(CloudError::unknownItem, text("not a record name"));
    const Response response = request("DELETE", recordPath(name), {}, {});
    if (response.status == 404)
        throwMissingZone(404);
    if (!success(response.status))
        throw statusError(response.status);
}

QHash<QString, QString> CloudDatabase::listZone() const
{
    const QString zone = zonePath();
    const QByteArray ask = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>";
    // Depth 1 covers the zone folder and its direct children; listing() drops the entries without
    // a record name.
    const Response response = request("PROPFIND", zone, ask, {{"Depth", "1"}});
    if (response.status == 404)
        throwMissingZone(404);
    if (!success(response.status))
        throw statusError(response.status);
    return listing(response.body);
}

// Collects href and tag while inside a response element and stores them at its end, so the order
// of the two doesn't matter. A record without a tag is listed with an empty one, and a later entry
// of the same name replaces the earlier.
QHash<QString, QString> CloudDatabase::listing(const QByteArray &body)
{
    QHash<QString, QString> listing;
    QXmlStreamReader reader(body);
    QString href;
    QString etag;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.namespaceUri() != QLatin1String("DAV:"))
            continue;
        if (reader.isStartElement() && reader.name() == QLatin1String("response")) {
            // Cleared for each response, or an entry lacking one of the two would take it over
            // from the entry before.
            href.clear();
            etag.clear();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("href")) {
            href = reader.readElementText();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("getetag")) {
            etag = reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("response")) {
            const QString name = lastSegment(href);
            if (recordNameIsValid(name))
                listing.insert(name, etag);
        }
    }
    // The loop also ends on an error. Returning what was read so far would look like a zone with
    // fewer records.
    if (reader.hasError())
        throw CloudError(CloudError::serverRejectedRequest, text("the cloud server's listing can't be read"));
    return listing;
}

bool CloudDatabase::saveZone() const
{
    // From the outside in, because MKCOL fails when the parent folder is missing.
    const QStringList folders{Cloud::container + QLatin1Char('/'), containerPath(), zonePath()};
    bool made = false;
    for (const QString &folder : folders) {
        const Response response = request("MKCOL", folder, {}, {});
        // 405: the folder is there already.
        if (!success(response.status) && response.status != 405)
            throw statusError(response.status);
        // Overwritten on each turn, so the result speaks of the last folder alone, the zone.
        made = success(response.status);
    }
    return made;
}

// DELETE on a folder takes its contents along. The container and environment folders stay, so
// later calls report zoneNotFound and not userDeletedZone.
void CloudDatabase::deleteZone() const
{
    const QString zone = zonePath();
    const Response response = request("DELETE", zone, {}, {});
    if (response.status == 404)
        throwMissingZone(404);
    if (!success(response.status))
        throw statusError(response.status);
}

QStringList CloudDatabase::zones() const
{
    const QString zone = zonePath();
    return exists(zone) ? QStringList{Cloud::zoneName} : QStringList{};
}
