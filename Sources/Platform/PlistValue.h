#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property lists as Qt values: a yes/no is a bool, a whole number a qint64, a real a double,
// text a QString, data a QByteArray, a date a QDateTime (UTC), an array a QVariantList and a
// dictionary a QVariantMap.
namespace PlistValue {

// Arrays and dictionaries nested deeper than this are neither read nor written.
inline constexpr int maxDepth = 512;

// A binary or XML property list; none when the bytes are not one.
std::optional<QVariant> parse(const QByteArray &bytes);
// The file read and parsed; none when it cannot be read or is not a property list.
std::optional<QVariant> readFile(const QString &path);
// The value as a fresh read of it would give it back (an int as qint64, a string list as a
// list); none when it holds a kind a property list cannot hold or is nested too deep.
std::optional<QVariant> normalised(const QVariant &value);
// The value in the binary form; throws std::invalid_argument for a value of a kind a property
// list cannot hold or nested too deep.
QByteArray binary(const QVariant &value);

}
