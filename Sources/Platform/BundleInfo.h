#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The application bundle's information dictionary. When an "Info.plist" beside the executable
// reads as a dictionary (an XML or a binary property list), that dictionary is the whole of it:
// a key the file lacks is absent, whatever the build compiled in. Without that file the build's
// own Info.plist, compiled in, is the dictionary ("CFBundleShortVersionString", "CFBundleVersion",
// "CFBundleIdentifier", "QuilloryChannel", the two cloud container entitlements and, when the
// build was given them, "QuilloryFeedURL" and "QuilloryUpdateKey"); a file that cannot be read or
// holds no dictionary is warned about once per read and the compiled values stand. The file is
// read again on every call.
namespace BundleInfo {

QVariantMap dictionary();
// The value of the key; none when the dictionary lacks it.
std::optional<QVariant> value(const QString &key);
// The value of the key when it is text; none when it is absent or of another kind.
std::optional<QString> text(const QString &key);

// The folder the "Info.plist" is looked for in: the executable's own folder, or in an install
// root (InstallRoot) the version's folder above "bin", unless a test pointed it elsewhere with
// setFolder (an empty folder goes back to the default).
QString folder();
void setFolder(const QString &folder);

} // namespace BundleInfo
