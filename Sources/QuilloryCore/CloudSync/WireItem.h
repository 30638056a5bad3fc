#pragma once

#include "Model/Item.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An item as it travels to the phone: the JSON in the one field of its cloud record. Dates are
// seconds since 1970, the body is capped, and only the first files go, without their local
// paths. Nothing here throws: a failed encoding is empty data, a failed decoding none.
struct WireItem {
    struct WireFile {
        QString n;                    // the file name with its extension
        QString t;                    // type identifier, may be empty
        std::optional<QByteArray> j;  // thumbnail bytes

        bool operator==(const WireFile &) const = default;
    };

    QString id;
    QString source;  // the source's key word
    QString title;
    QString snippet;
    QString container;
    std::optional<QString> colorHex;
    std::optional<double> start;
    std::optional<double> end;
    bool allDay = false;
    std::optional<double> due;
    bool dueIsDateOnly = false;
    bool done = false;
    QStringList handles;
    std::optional<QString> url;
    std::optional<double> modified;
    QString body;
    QString kind;
    bool unread = false;
    // None when the item has no files.
    std::optional<QList<WireFile>> files;

    WireItem() = default;
    explicit WireItem(const Item &item);

    // The item back; none when the source word is not one of ours.
    std::optional<Item> item() const;

    // Compact JSON with sorted keys, so the same item always gives the same bytes; empty when a
    // date is not a finite number.
    QByteArray json() const;
    // None for anything but an object holding every required key with its JSON type.
    static std::optional<WireItem> fromJson(const QByteArray &bytes);

    static QByteArray encode(const Item &item);
    static std::optional<Item> decode(const QByteArray &bytes);

    bool operator==(const WireItem &) const = default;
};

size_t qHash(const WireItem::WireFile &file, size_t seed = 0) noexcept;
