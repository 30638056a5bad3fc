#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One file that belongs to an item: a photo sent in a conversation, a document attached to a
// mail. The index keeps an item's files in one text column in the stored form below.
struct Attached {
    QString name;                     // display name with its extension
    std::optional<QString> path;      // absolute path on this machine, when the reader found one
    QString type;                     // uniform type identifier
    std::optional<QByteArray> thumb;  // a small preview image; the readers leave it none

    // The most files one item carries, and the most that travel with it to the cloud.
    static constexpr int most = 12;
    static constexpr int travelling = 4;

    Attached() = default;
    // An empty type is replaced by the type the name's extension stands for.
    Attached(QString name, std::optional<QString> path, QString type, std::optional<QByteArray> thumb = std::nullopt);

    // A file address made from path.
    std::optional<QUrl> url() const;
    bool isImage() const;
    bool isMovie() const;
    // The text after the name's last dot, upper-cased; empty when there is none.
    QString ext() const;

    // The type the platform assigns to the name's extension, "public.data" when none.
    static QString typeOf(const QString &name);

    // The stored form: the empty text for no files, else a compact JSON array of objects with
    // "n" (name), "p" (path, when present), "t" (type) and "j" (Base64 preview, when present).
    static QString stored(const QList<Attached> &files);
    // Reads the stored form back; a null "p" or "j" counts as absent and unknown keys are
    // ignored. Anything malformed reads as no files at all.
    static QList<Attached> stored(const QString &text);

    bool operator==(const Attached &) const = default;
};

size_t qHash(const Attached &file, size_t seed = 0);
