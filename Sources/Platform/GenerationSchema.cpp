/*
 * Builds schemas, checks JSON values against them and writes them out as JSON schemas. The factory
 * functions fill only the fields their kind uses; decode and json then switch on that kind and
 * call themselves for the properties of a record. A value that does not fit leaves decode through
 * misfit, which throws, so a nested failure ends the whole decoding and no partial record is
 * returned.
 */
#include "GenerationSchema.h"

#include "GenerationError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

QString shown(const QJsonValue &value)
{
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.isUndefined())
        return QStringLiteral("nothing");
    // QJsonDocument holds only an array or an object at its top, so a bare value is wrapped and
    // the brackets are cut off again: 5 becomes [5] and then 5. Undefined is handled before this,
    // as an array would store it as null.
    const QJsonArray wrapped{value};
    const QByteArray json = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// A given type name wins; text() and integer() set none, so their failures say String or Int.
QString typeName(const GenerationSchema &schema)
{
    if (!schema.type.isEmpty())
        return schema.type;
    switch (schema.kind) {
    case GenerationSchema::Kind::object: return QStringLiteral("record");
    case GenerationSchema::Kind::choice: return QStringLiteral("choice");
    case GenerationSchema::Kind::text: return QStringLiteral("String");
    case GenerationSchema::Kind::integer: return QStringLiteral("Int");
    }
    return QString();
}

// Never returns, which lets decode go on after a failed check as if the value fits.
[[noreturn]] void misfit(const QJsonValue &value, const GenerationSchema &schema, const QString &where = QString())
{
    QString message = QStringLiteral("Cannot decode ") + shown(value) + QStringLiteral(" as ") + typeName(schema);
    if (!where.isEmpty())
        message += QStringLiteral(" (") + where + QLatin1Char(')');
    throw GenerationError(GenerationError::Kind::decodingFailure, message + QLatin1Char('.'));
}

} // namespace

GenerationSchema GenerationSchema::object(const QString &type, std::vector<Property> properties)
{
    GenerationSchema schema;
    schema.kind = Kind::object;
    schema.type = type;
    schema.properties = std::move(properties);
    return schema;
}

GenerationSchema GenerationSchema::choice(const QString &type, const QStringList &choices)
{
    GenerationSchema schema;
    schema.kind = Kind::choice;
    schema.type = type;
    schema.choices = choices;
    return schema;
}

GenerationSchema GenerationSchema::text(const QString &description)
{
    // The kind stays at its default, which is text.
    GenerationSchema schema;
    schema.description = description;
    return schema;
}

GenerationSchema GenerationSchema::integer(const QString &description, std::optional<qint64> minimum, std::optional<qint64> maximum)
{
    GenerationSchema schema;
    schema.kind = Kind::integer;
    schema.description = description;
    schema.minimum = minimum;
    schema.maximum = maximum;
    return schema;
}

const GenerationSchema::Property *GenerationSchema::property(const QString &name) const
{
    for (const Property &each : properties) {
        if (each.name == name)
            return &each;
    }
    return nullptr;
}

// Comparing the properties comes back here for each nested schema. Their order counts, so the same
// properties in another order make a different schema.
bool GenerationSchema::operator==(const GenerationSchema &other) const
{
    return kind == other.kind && type == other.type && description == other.description && choices == other.choices &&
           minimum == other.minimum && maximum == other.maximum && properties == other.properties;
}

QJsonValue GenerationSchema::decode(const QJsonValue &value) const
{
    switch (kind) {
    case Kind::text:
        if (!value.isString())
            misfit(value, *this);
        return value;
    case Kind::choice:
        if (!value.isString() || !choices.contains(value.toString()))
            misfit(value, *this);
        return value;
    case Kind::integer: {
        if (!value.isDouble())
            misfit(value, *this);
        const double number = value.toDouble();
        // JSON numbers arrive as doubles: 3.0 passes and 3.5 does not. Beyond 2^53 a double can no
        // longer hold every whole number, so larger magnitudes are refused before the cast to
        // qint64.
        if (number != std::trunc(number) || std::abs(number) > 9007199254740992.0)
            misfit(value, *this);
        // Both bounds are inclusive: with 1 and 10, 10 passes and 11 fails as "Cannot decode 11 as
        // Int (out of range)."
        if ((minimum && number < double(*minimum)) || (maximum && number > double(*maximum)))
            misfit(value, *this, QStringLiteral("out of range"));
        return QJsonValue(qint64(number));
    }
    case Kind::object: {
        if (!value.isObject())
            misfit(value, *this);
        const QJsonObject given = value.toObject();
        QJsonObject decoded;
        for (const Property &each : properties) {
            const QJsonValue field = given.value(each.name);
            // An explicit null counts as missing: it fails a required property and drops an
            // optional one from the result.
            if (field.isUndefined() || field.isNull()) {
                if (each.required)
                    misfit(value, *this, QStringLiteral("missing \"") + each.name + QLatin1Char('"'));
                continue;
            }
            // A misfit in here names the inner value and its type, not the record around it.
            decoded.insert(each.name, each.schema.decode(field));
        }
        return decoded;
    }
    }
    return value;
}

QJsonObject GenerationSchema::json() const
{
    QJsonObject out;
    if (!type.isEmpty())
        out.insert(QStringLiteral("title"), type);
    if (!description.isEmpty())
        out.insert(QStringLiteral("description"), description);
    switch (kind) {
    case Kind::text:
        out.insert(QStringLiteral("type"), QStringLiteral("string"));
        break;
    case Kind::choice:
        out.insert(QStringLiteral("type"), QStringLiteral("string"));
        out.insert(QStringLiteral("enum"), QJsonArray::fromStringList(choices));
        break;
    case Kind::integer:
        out.insert(QStringLiteral("type"), QStringLiteral("integer"));
        if (minimum)
            out.insert(QStringLiteral("minimum"), *minimum);
        if (maximum)
            out.insert(QStringLiteral("maximum"), *maximum);
        break;
    case Kind::object: {
        out.insert(QStringLiteral("type"), QStringLiteral("object"));
        QJsonObject fields;
        QJsonArray required;
        QJsonArray order;
        for (const Property &each : properties) {
            QJsonObject field = each.schema.json();
            // Inserted after the nested schema wrote its own, so the property's description
            // replaces that one.
            if (!each.description.isEmpty())
                field.insert(QStringLiteral("description"), each.description);
            fields.insert(each.name, field);
            order.append(each.name);
            if (each.required)
                required.append(each.name);
        }
        out.insert(QStringLiteral("properties"), fields);
        out.insert(QStringLiteral("required"), required);
        // JSON objects have no order; the model is told the properties' own.
        out.insert(QStringLiteral("x-order"), order);
        break;
    }
    }
    return out;
}
