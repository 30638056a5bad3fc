#pragma once

#include <QString>

// What the browser readers show of a link: its host as written (not percent-decoded), every
// "www." taken out; empty when the link does not parse or has no host.
QString webHost(const QString &link);

// The separator of folder paths shown to the user: a blank, U+203A and a blank.
inline const QString folderSeparator = QStringLiteral(" \u203A ");
