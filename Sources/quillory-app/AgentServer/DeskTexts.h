/*
 * Builds wording only: fixed sentences are inline constants, and a sentence that carries an app's
 * name, a tool, a number or an error is put together by a small function from its arguments.
 * Nothing here keeps state or decides when a sentence applies; the caller picks one and passes the
 * details. Being inline, a constant is one object however many sources include the header.
 */
#pragma once

#include "Model/Source.h"

#include <QString>

// Every sentence the agent desk sends to agents or leaves for the user, word for word.
namespace DeskTexts {

// Log lines quote titles in curly quotes and join their parts with a middle dot.
inline QString quoted(const QString &title)
{
    // The title goes in unchanged, with nothing escaped: Milk becomes “Milk”, and quotes inside a
    // title stay as they are.
    return QStringLiteral("\u201C") + title + QStringLiteral("\u201D");
}
// The spaces belong to the separator, so two parts joined with it read "a · b" without adding
// more.
inline const QString dot = QStringLiteral(" \u00B7 ");

inline const QString unreadable = QStringLiteral("That request could not be read.");
inline const QString off = QStringLiteral("Agent connect is off. Turn it on in Quillory ▸ Settings ▸ Agents.");
inline const QString unavailable = QStringLiteral("Quillory isn't available right now.");
inline const QString noSocket = QStringLiteral("Quillory could not open its agent connection. Quit and reopen Quillory.");

// The name is repeated just as it was passed in, then closed with a full stop.
inline QString noTool(const QString &tool)
{
    return QStringLiteral("Quillory has no tool called ") + tool + QLatin1Char('.');
}

// No full stop is added after the description, so it has to bring its own.
inline QString didNotWork(const QString &description)
{
    return QStringLiteral("That didn't work: ") + description;
}

// ---- Reading ----

inline const QString noWords = QStringLiteral("Give some words to search for.");
inline const QString noItem = QStringLiteral("No item with that id.");
inline const QString badDate = QStringLiteral("Give the date as today, tomorrow or YYYY-MM-DD.");
inline const QString noName = QStringLiteral("Give a name.");
inline const QString noOne = QStringLiteral("No one by that name.");
inline const QString noProject = QStringLiteral("No project with that id.");
// The most ids one call may name, for agents and intents alike.
inline constexpr int idLimit = 500;
// The number is written out here and not taken from idLimit, so a change to the limit has to be
// made in both places.
inline const QString tooManyIds = QStringLiteral("Give at most 500 ids at a time.");

inline QString notConnected(Source app)
{
    return appName(app) + QStringLiteral(" isn't connected in Quillory.");
}

inline QString mayNotRead(Source app)
{
    return QStringLiteral("The user hasn't let agents read ") + appName(app) +
           QStringLiteral(". They can allow it in Quillory ▸ Settings ▸ Agents.");
}

// The list is made from rawValue, not from appName as in the sentences around it, and follows the
// order of allCases, so a new source shows up without an edit here. With keys a and b it reads
// "Name one app: a, b."
inline QString nameOneApp()
{
    QStringList keys;
    for (Source source : SourceInfo::allCases())
        keys.append(rawValue(source));
    return QStringLiteral("Name one app: ") + keys.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// These three have no capital and no full stop because they are fragments, meant to stand inside a
// longer line.
inline const QString youMayNothing = QStringLiteral("nothing (the user turned this app off for agents)");
inline const QString youMayRead = QStringLiteral("read");
inline const QString youMayWrite = QStringLiteral("read and add");

// ---- Adding ----

inline QString mayNotAdd(Source app)
{
    return QStringLiteral("The user hasn't allowed adding to ") + appName(app) +
           QStringLiteral(". They can allow it in Quillory ▸ Settings ▸ Agents.");
}

// The hour is fixed in the text, so limit has to be a count over one hour: 20 gives "Quillory
// paused new items: 20 were added in the last hour."
inline QString paused(int limit)
{
    return QStringLiteral("Quillory paused new items: ") + QString::number(limit) +
           QStringLiteral(" were added in the last hour. The user can let it continue in Quillory ▸ Settings ▸ Agents.");
}

inline const QString reminderTitle = QStringLiteral("A reminder needs a title.");
inline const QString badDue = QStringLiteral("Give due as YYYY-MM-DD or YYYY-MM-DDTHH:MM.");
inline const QString eventTitle = QStringLiteral("An event needs a title.");
// The same two forms as for due, but here the choice carries meaning: a date without a time makes
// an all-day event.
inline const QString badStart = QStringLiteral("Give start as YYYY-MM-DDTHH:MM, or YYYY-MM-DD for all day.");
inline const QString badEnd = QStringLiteral("Give end in the same form as start.");
inline const QString endFirst = QStringLiteral("The end is before the start.");
inline const QString noteTitle = QStringLiteral("A note needs a title.");
inline const QString noFileName = QStringLiteral("A text file needs a name.");

// Words a passing failure, where notConnected tells of an app that was never set up or is no
// longer connected.
inline QString cannotReach(Source app)
{
    return QStringLiteral("Quillory can't reach ") + appName(app) + QStringLiteral(" right now.");
}

inline const QString noTextEditFolder = QStringLiteral("TextEdit's iCloud folder isn't on this Mac.");

// ---- Undo ----

inline const QString fileChanged = QStringLiteral("The file changed since it was added, so Quillory left it.");

// ---- Siri and Shortcuts, Ask ----

inline const QString siriOff = QStringLiteral("Siri and Shortcuts are off in Quillory. Turn them on in Quillory ▸ Settings ▸ Agents.");
inline const QString cannotFind = QStringLiteral("Quillory can't find that item.");
inline const QString demoOnly = QStringLiteral("Demo only.");
inline const QString hiddenNow = QStringLiteral("Quillory is hidden right now.");

// ---- Agent host set-up ----

inline const QString demoNothingWritten = QStringLiteral("Demo: nothing written.");
inline const QString claudeNotEditable =
    QStringLiteral("Claude's settings file isn't in a form Quillory can edit, so it was left alone. Use Copy setup instead.");
inline QString claudeNotSaved(const QString &description)
{
    return QStringLiteral("Claude's settings could not be saved: ") + description;
}
inline const QString claudeAdded = QStringLiteral("Added to Claude. Quit and reopen Claude to use it.");
inline const QString noClaudeCode = QStringLiteral("Claude Code isn't installed where Quillory can find it. Use Copy setup instead.");
inline const QString addingToClaudeCode = QStringLiteral("Adding to Claude Code…");
inline const QString claudeCodeAdded =
    QStringLiteral("Added to Claude Code for every project. Start a new Claude Code session to use it.");
inline const QString claudeCodeRefused = QStringLiteral("Claude Code didn't take it. Use Copy setup instead.");
inline const QString setupCopied = QStringLiteral("Copied. Paste it into the agent's MCP settings.");

} // namespace DeskTexts
