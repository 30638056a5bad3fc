#pragma once

#include <QHash>
#include <QLatin1StringView>
#include <QString>

#include <optional>

// Desktop entry files (applications, autostart) and mimeapps.list files, as the freedesktop
// desktop entry format writes them.
namespace DesktopEntry {

// The keys of one group, each value with its general escapes resolved; a key given twice keeps
// its first value. None when the file cannot be opened.
std::optional<QHash<QString, QString>> read(const QString &path, QLatin1StringView group = QLatin1StringView("Desktop Entry"));

// A value with its general escapes resolved ("\s", "\n", "\t", "\r", "\\").
QString unescape(const QString &value);
// A string value as it is written: backslashes, line breaks, tabs and carriage returns escaped.
QString escape(const QString &value);

// One argument of an Exec key, quoted when it holds a reserved character, before the string
// escapes of the value are applied ("%" is doubled, as a field code would be read otherwise).
QString execArgument(const QString &argument);

} // namespace DesktopEntry
