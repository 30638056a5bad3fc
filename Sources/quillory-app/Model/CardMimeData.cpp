#include "Model/CardMimeData.h"

#include <QJsonArray>
#include <QJsonDocument>

const QString CardMimeData::format = QStringLiteral("com.pemvar.quillory.card");

CardMimeData::CardMimeData(HomeCardID card) : dragged(card) {}

QStringList CardMimeData::formats() const
{
    return {format};
}

bool CardMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == format;
}

QVariant CardMimeData::retrieveData(const QString &mimeType, QMetaType) const
{
    if (mimeType != format)
        return {};
    return payload(dragged);
}

QByteArray CardMimeData::payload(HomeCardID card)
{
    // A JSON string of a raw value needs no escapes.
    return '"' + HomeCards::rawValue(card).toUtf8() + '"';
}

std::optional<HomeCardID> CardMimeData::decode(const QByteArray &payload)
{
    // The parser takes arrays and objects only; inside brackets the payload must be exactly
    // one JSON value, and that a string.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + payload + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray values = document.array();
    if (values.size() != 1 || !values.first().isString())
        return std::nullopt;
    return HomeCards::fromRaw(values.first().toString());
}

std::optional<HomeCardID> CardMimeData::decode(const QMimeData &data)
{
    if (!data.hasFormat(format))
        return std::nullopt;
    return decode(data.data(format));
}

#include "moc_CardMimeData.cpp"
