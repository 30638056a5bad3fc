#pragma once

#include "UpdateError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <variant>

// One offered version of the signed feed.
struct FeedItem {
    // The build number ("CFBundleVersion"), compared part by part.
    QString version;
    // The version shown to people ("CFBundleShortVersionString").
    QString shortVersion;
    // Resolved against the feed's own address.
    QUrl archive;
    qint64 length = 0;
    // The archive's SHA-256, 32 bytes.
    QByteArray sha256;
    QString notes;

    bool operator==(const FeedItem &) const = default;
};

// The feed: "feed.json", {"items":[{"version","shortVersion","archive","length","sha256",
// "notes"}]}, and beside it "feed.json.sig", the base64 Ed25519 signature of its exact bytes.
namespace UpdateFeed {

inline constexpr qint64 feedLimit = 1 << 20;
inline constexpr qint64 signatureLimit = 1024;
inline constexpr qint64 archiveLimit = qint64(1) << 30;

// https anywhere; http only to a loopback host. Nothing else, and nothing without a host.
bool allowed(const QUrl &address);
// The signature's address: the feed's with ".sig" added to its path.
QUrl signatureAddress(const QUrl &feed);

// The feed's items in file order once the signature checks out against key (white space in the
// signature's base64 text is passed over). A feed that is no such object, or any item whose
// fields are missing, of the wrong kind or unsafe (a version that is no build number or cannot
// name a folder, a length out of range, a digest that is not 64 hexadecimal digits, an archive
// address the rules above refuse), is an error that names the first such item.
std::variant<QList<FeedItem>, UpdateError> read(const QByteArray &feed, const QByteArray &signatureFile,
                                                const QByteArray &publicKey, const QUrl &address);

// The newest item whose version comes after current, passing over versions that are not
// numbers and, when given, every version up to skipped. Null when none is newer.
const FeedItem *newest(const QList<FeedItem> &items, const QString &current, const QString &skipped = QString());

// Whether text can name a version's folder ("<short>-<build>"): letters, digits, ".", "_",
// "+" and "-", not starting with a dot.
bool safeName(const QString &text);

} // namespace UpdateFeed
