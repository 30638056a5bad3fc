#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The shape a guided response or a tool's arguments must have: a record of described
// properties, a choice among fixed words, free text, or a whole number (optionally in a range).
// A value that does not fit fails with a decoding failure that names the value and the type.
struct GenerationSchema {
    enum class Kind { object, choice, text, integer };
    struct Property;

    Kind kind = Kind::text;
    // The type's name, as a decoding failure names it ("AskBox.Route").
    QString type;
    QString description;
    QStringList choices;
    std::optional<qint64> minimum;
    std::optional<qint64> maximum;
    std::vector<Property> properties;

    static GenerationSchema object(const QString &type, std::vector<Property> properties);
    static GenerationSchema choice(const QString &type, const QStringList &choices);
    static GenerationSchema text(const QString &description = QString());
    static GenerationSchema integer(const QString &description = QString(), std::optional<qint64> minimum = std::nullopt,
                                    std::optional<qint64> maximum = std::nullopt);

    // The value as the schema reads it: a record keeps only its own properties, and an optional
    // one may be missing. Throws GenerationError (decodingFailure) when it does not fit.
    QJsonValue decode(const QJsonValue &value) const;
    // The schema as the model is shown it (a JSON schema).
    QJsonObject json() const;
    // The property of that name; null when there is none.
    const Property *property(const QString &name) const;

    bool operator==(const GenerationSchema &) const;
};

struct GenerationSchema::Property {
    QString name;
    QString description;
    bool required = true;
    GenerationSchema schema;
    bool operator==(const Property &) const = default;
};
