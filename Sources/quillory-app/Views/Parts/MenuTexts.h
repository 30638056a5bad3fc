/*
 * Builds the menu titles in one place, so that the same words serve wherever a title is needed.
 * Names are joined in exactly as given: the fixed text brings its own spaces, and an "&" is left
 * alone, since MenuEntry::fill doubles it when it makes the action. The functions are inline so
 * that several sources can include them.
 */
#pragma once

#include <QString>

// Every title of the item menu and the app menus, word for word; a name goes where it shows.
namespace MenuTexts {

inline QString open() { return QStringLiteral("Open"); }
inline QString openIn(const QString &app) { return QStringLiteral("Open in ") + app; }
inline QString message() { return QStringLiteral("Message"); }
inline QString call() { return QStringLiteral("Call"); }
inline QString email() { return QStringLiteral("Email"); }
// "Anna" gives "Show Anna in Quillory". An empty name would leave two spaces in the middle; the
// overload without a name is the one for that case.
inline QString showInQuillory(const QString &name) { return QStringLiteral("Show ") + name + QStringLiteral(" in Quillory"); }
inline QString showAll(const QString &app) { return QStringLiteral("Show all ") + app; }
inline QString copy() { return QStringLiteral("Copy"); }
inline QString copyLink() { return QStringLiteral("Copy link"); }
inline QString copyEmail() { return QStringLiteral("Copy email"); }
inline QString copyNumber() { return QStringLiteral("Copy number"); }
inline QString clear() { return QStringLiteral("Clear"); }
inline QString addToProject() { return QStringLiteral("Add to Project"); }
// A space and U+2713 after the name of a project that holds the item.
inline QString member(const QString &project) { return project + QStringLiteral(" \u2713"); }
// U+2026 is a single ellipsis character, not three dots, which matters to code that compares
// titles.
inline QString newProject() { return QStringLiteral("New Project\u2026"); }
// Takes the bare project name; the result of member would bring its tick into the title.
inline QString removeFrom(const QString &project) { return QStringLiteral("Remove from ") + project; }
inline QString stopKeepingPrivate() { return QStringLiteral("Stop keeping private"); }
// Goes with keepPrivate, which says the same without a name.
inline QString keepNamePrivate(const QString &name) { return QStringLiteral("Keep ") + name + QStringLiteral(" private"); }
inline QString keepPrivate() { return QStringLiteral("Keep private"); }

inline QString openApp(const QString &app) { return QStringLiteral("Open ") + app; }
inline QString showInQuillory() { return QStringLiteral("Show in Quillory"); }
inline QString readAgain() { return QStringLiteral("Read again"); }
inline QString readAppAgain(const QString &app) { return QStringLiteral("Read ") + app + QStringLiteral(" again"); }
inline QString connections() { return QStringLiteral("Connections"); }
inline QString allowInSystemSettings() { return QStringLiteral("Allow in System Settings"); }
// Differs from switchOn by one word, so the caller picks by the app's present state.
inline QString switchOff(const QString &app) { return QStringLiteral("Switch off ") + app; }
inline QString switchOn(const QString &app) { return QStringLiteral("Switch on ") + app; }

} // namespace MenuTexts
