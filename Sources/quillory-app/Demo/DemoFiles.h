#pragma once

#include <QString>

// The attachment files of the demo chats and mail: six photos, a chart and a one-page letter,
// in a folder of the per-user temporary folder. Files from an earlier run are kept as they are.
namespace DemoFiles {

// The temporary folder + "/quillory-demo/files", fixed once per process; empty when the
// temporary folder cannot be made, and the attachments then have no path.
QString folder();

// Writes the files missing from folder(). Never fails: a file that cannot be made is left out.
void write();
// The same into another folder, made 0700 when missing; nothing is written when the path is
// taken by anything but a folder.
void write(const QString &into);

} // namespace DemoFiles
