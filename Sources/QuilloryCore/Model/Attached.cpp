/*
 * Builds file records, derives their type from the name, and converts lists of them to and from
 * the JSON text that the index stores. Both directions of stored() must agree on the one-letter
 * keys and on leaving out absent values. Reading is all or nothing: one bad element discards the
 * whole list. Each element read goes through the constructor, so a stored empty type is filled in
 * from the name.
 */
#include "Model/Attached.h"

#include "Model/HashFeed.h"
#include "TypeRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

Attached::Attached(QString name, std::optional<QString> path, QString type, std::optional<QByteArray> thumb)
    : name(std::move(name)), path(std::move(path)), type(std::move(type)), thumb(std::move(thumb))
{
    // The parameters hide the members and have been moved from by now, so both members are reached
    // through this.
    if (this->type.isEmpty())
        this->type = typeOf(this->name);
}

std::optional<QUrl> Attached::url() const
{
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

bool Attached::isImage() const
{
    return TypeRegistry::conforms(type, TypeRegistry::image);
}

bool Attached::isMovie() const
{
    return TypeRegistry::conforms(type, TypeRegistry::movie);
}

namespace {

// The extension as a path takes it: the text after the last dot of the last path component.
// A name that is only a dot and letters (".profile") has no extension.
QString extensionOf(const QString &name)
{
    const QString last = name.section(QLatin1Char('/'), -1);
    // The last dot decides, so "a.tar.gz" gives "gz". A position of 0 is a leading dot, -1 means
    // no dot, and a dot at the very end leaves nothing after it.
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == last.size() - 1)
        return {};
    return last.mid(dot + 1);
}

} // namespace

QString Attached::ext() const
{
    return extensionOf(name).toUpper();
}

QString Attached::typeOf(const QString &name)
{
    return TypeRegistry::typeForExtension(extensionOf(name), TypeRegistry::data).value_or(TypeRegistry::data);
}

QString Attached::stored(const QList<Attached> &files)
{
    if (files.isEmpty())
        return {};
    QJsonArray array;
    for (const Attached &file : files) {
        QJsonObject object;
        object.insert(QStringLiteral("n"), file.name);
        // Absent values are left out rather than written as null, which keeps the text short; an
        // empty but present path is still written.
        if (file.path)
            object.insert(QStringLiteral("p"), *file.path);
        object.insert(QStringLiteral("t"), file.type);
        if (file.thumb)
            object.insert(QStringLiteral("j"), QString::fromLatin1(file.thumb->toBase64()));
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<Attached> Attached::stored(const QString &text)
{
    if (text.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QList<Attached> files;
    const QJsonArray array = document.array();
    files.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return {};
        const QJsonObject object = element.toObject();
        const QJsonValue name = object.value(QLatin1String("n"));
        const QJsonValue type = object.value(QLatin1String("t"));
        if (!name.isString() || !type.isString())
            return {};
        std::optional<QString> path;
        // A missing key reads as undefined. Together with null it means no path, while a value of
        // another type, such as a number, rejects the list.
        const QJsonValue storedPath = object.value(QLatin1String("p"));
        if (storedPath.isString())
            path = storedPath.toString();
        else if (!storedPath.isUndefined() && !storedPath.isNull())
            return {};
        std::optional<QByteArray> thumb;
        const QJsonValue storedThumb = object.value(QLatin1String("j"));
        if (storedThumb.isString()) {
            // Without the abort option, characters outside Base64 would be skipped and damaged
            // text would decode to wrong bytes.
            const auto decoded = QByteArray::fromBase64Encoding(storedThumb.toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return {};
            thumb = *decoded;
        } else if (!storedThumb.isUndefined() && !storedThumb.isNull()) {
            return {};
        }
        files.append(Attached(name.toString(), path, type.toString(), thumb));
    }
    return files;
}

// Covers the same four fields as operator==, so equal files hash alike. A field that equality
// ignores must not be fed in here.
size_t qHash(const Attached &file, size_t seed)
{
    return (HashFeed(seed) << file.name << file.path << file.type << file.thumb).value();
}
