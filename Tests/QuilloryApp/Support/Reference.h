#pragma once

#include <QJsonObject>
#include <QString>

#include <source_location>

// A page's dump compared with its reference file, kept beside the test that calls this. On a
// difference, or with no reference yet, the dump goes to <file>.fail beside it and the test fails
// with `diff -u` of the two; an intended change moves the .fail file over the reference.
void expectMatchesReference(const QJsonObject &json, const QString &file,
                            std::source_location where = std::source_location::current());
