#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// Setting one member of a JSON object in the object's own text: every byte outside the member
// set stays as it was, so another program's numbers, key order and spacing
// survive an edit that a parse and rewrite would lose.
namespace JsonEdit {

// The text of document with the member at path set to value. path names the members from the
// top ("mcpServers", "quillory"); one on the way that is missing or no object becomes an object
// holding the rest. When a name occurs twice the last one counts, as it does for the readers.
// The new text follows the layout around it: on lines of its own with the neighbours'
// indentation, or inline. None when the document is not a JSON object or path is empty.
std::optional<QByteArray> set(const QByteArray &document, const QStringList &path, const QJsonObject &value);

} // namespace JsonEdit
