/*
 * Supplies the wording as inline functions, so several source files can include the header without
 * clashing definitions. QStringLiteral lays the string data out at compile time, so the fixed
 * texts need no conversion when called. None of them passes through tr(), so installing a Qt
 * translation does not change them.
 */
#pragma once

#include <QString>

// Every text of the sidebar, its folder menus and the folder prompt, word for word.
namespace SidebarTexts {

inline QString home() { return QStringLiteral("Home"); }
inline QString today() { return QStringLiteral("Today"); }
inline QString tomorrow() { return QStringLiteral("Tomorrow"); }
inline QString comingUp() { return QStringLiteral("Coming up"); }
inline QString plans() { return QStringLiteral("Plans"); }
inline QString stream() { return QStringLiteral("Stream"); }
inline QString people() { return QStringLiteral("People"); }
inline QString saves() { return QStringLiteral("Saves"); }
inline QString inbox() { return QStringLiteral("Inbox"); }
inline QString projects() { return QStringLiteral("Projects"); }
inline QString apps() { return QStringLiteral("Apps"); }
inline QString connections() { return QStringLiteral("Connections"); }
inline QString settings() { return QStringLiteral("Settings"); }
// The number is written in plain digits without grouping: 3 gives "3 on" and 1200 gives "1200 on".
inline QString enabledCount(qsizetype count) { return QString::number(count) + QStringLiteral(" on"); }

inline QString newProject() { return QStringLiteral("New project"); }
inline QString newFolderHelp() { return QStringLiteral("New folder"); }
inline QString newProjectEntry() { return QStringLiteral("New Project\u2026"); }
inline QString newFolderEntry() { return QStringLiteral("New Folder\u2026"); }
inline QString customizeHome() { return QStringLiteral("Customize Home"); }
inline QString resetHome() { return QStringLiteral("Reset Home"); }
inline QString accounts() { return QStringLiteral("Google, Microsoft and other accounts"); }
inline QString privacy() { return QStringLiteral("Privacy & Security"); }
// An address rather than a label: the scheme belongs to macOS System Settings, and the part after
// the colon picks the pane. It must stay exactly as the system spells it, and it must not be
// translated.
inline QString accountsLink() { return QStringLiteral("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension"); }
inline QString privacyLink() { return QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy"); }
// The name is appended as given, after the space that ends the literal: "Mail" gives "Open Mail".
inline QString openApp(const QString &app) { return QStringLiteral("Open ") + app; }

// Folders.
inline QString folder() { return QStringLiteral("Folder"); }
// The two Help texts differ from the two entries after them only in the capital of "Folder", so a
// search that ignores case finds both pairs.
inline QString closeFolderHelp() { return QStringLiteral("Close folder"); }
inline QString openFolderHelp() { return QStringLiteral("Open folder"); }
inline QString closeFolder() { return QStringLiteral("Close Folder"); }
inline QString openFolder() { return QStringLiteral("Open Folder"); }
inline QString rename() { return QStringLiteral("Rename\u2026"); }
inline QString newFolderInside() { return QStringLiteral("New Folder Inside\u2026"); }
inline QString removeFolder() { return QStringLiteral("Remove Folder, Keep What's in It"); }
inline QString moveTo() { return QStringLiteral("Move To"); }
inline QString topLevel() { return QStringLiteral("Top Level"); }

// The folder prompt.
inline QString renameTitle() { return QStringLiteral("Rename folder"); }
// Reads the same as newFolderHelp, which is a tooltip; as they are separate functions, one can be
// reworded without touching the other.
inline QString newTitle() { return QStringLiteral("New folder"); }
inline QString nameField() { return QStringLiteral("Name"); }
inline QString renameButton() { return QStringLiteral("Rename"); }
inline QString createButton() { return QStringLiteral("Create"); }
inline QString cancel() { return QStringLiteral("Cancel"); }
// Apps and projects have separate messages because the reassurance differs: apps stay connected,
// projects keep their contents.
inline QString appsMessage() { return QStringLiteral("It only groups apps in the sidebar. They stay connected as they are."); }
inline QString projectsMessage() { return QStringLiteral("It only groups projects in the sidebar. Nothing in them changes."); }

} // namespace SidebarTexts
