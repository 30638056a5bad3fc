#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The application bundle's information dictionary: the values the build compiled in
// ("CFBundleShortVersionString", "CFBundleVersion", "CFBundleIdentifier", "QuilloryChannel"),
// with the keys of an "Info.plist" beside the executable laid over them one by one. That file
// may be an XML or a binary property list; one that is missing, cannot be read or holds no
// dictionary leaves the compiled values as they are. The file is read again on every call.
namespace BundleInfo {

QVariantMap dictionary();
// The value of the key; none when the dictionary lacks it.
std::optional<QVariant> value(const QString &key);
// The value of the key when it is text; none when it is absent or of another kind.
std::optional<QString> text(const QString &key);

// The folder the "Info.plist" is looked for in: the executable's own folder unless a test
// pointed it elsewhere with setFolder (an empty folder goes back to the executable's).
QString folder();
void setFolder(const QString &folder);

} // namespace BundleInfo
