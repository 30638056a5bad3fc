#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// The binary property-list form ("bplist00") read straight into Qt values, as PlistValue
// describes them. Every offset, count and reference is checked against the bytes; a reference
// back into an object being read, nesting deeper than PlistValue::maxDepth, or more values than
// the bytes hold references for (containers shared over and over) make the whole list
// unreadable. Nulls, fills and UIDs are kinds a property list value cannot hold: they are left
// out of their array or dictionary.
namespace BinaryPlist {

bool looksBinary(const QByteArray &bytes);
// None when the bytes are not a whole, well-formed binary property list.
std::optional<QVariant> parse(const QByteArray &bytes);

}
