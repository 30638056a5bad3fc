/*
 * Pairs AppleScript texts for Notes with builders that list the run arguments in the order the
 * script reads them. The texts stay constant and what varies reaches them through argv, so ids and
 * HTML need no escaping. split and noteIsGone work on what comes back: the first takes apart a
 * two-part answer, the second recognises one particular error.
 */
#include "PlanScripts.h"

#include "Connectors/NotesAdd.h"

// A new note in a named folder of the default account is the same script quick add sends.
const QString &PlanScripts::copyNoteScript()
{
    return NotesAdd::folderScript();
}

const QString &PlanScripts::deleteNoteScript()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    tell application \"Notes\" to delete note id (item 1 of argv)\n"
        "end run");
    return script;
}

// Climbs from the note's folder to its account: for a note in folder B inside folder A, p is B,
// then A, then the account, and the third pass leaves the loop. The loop can also end by its
// count, hence the check after it. oldFolder is taken before the move, because afterwards the
// note's container is the new folder; its id is what moveBack takes as folderID.
const QString &PlanScripts::moveNoteScript()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    set nid to item 1 of argv\n"
        "    set targetName to item 2 of argv\n"
        "    tell application \"Notes\"\n"
        "        set n to note id nid\n"
        "        set oldFolder to container of n\n"
        "        set p to oldFolder\n"
        "        repeat 12 times\n"
        "            if class of p is account then exit repeat\n"
        "            set p to container of p\n"
        "        end repeat\n"
        "        if class of p is not account then error \"Quillory couldn't find that note's account.\"\n"
        "        if not (exists folder targetName of p) then make new folder at p with properties {name:targetName}\n"
        "        move n to folder targetName of p\n"
        "        return id of oldFolder\n"
        "    end tell\n"
        "end run");
    return script;
}

// The count goes first because a number can't hold the separator: split cuts at the first one, so
// a body containing that character still arrives whole.
const QString &PlanScripts::readNoteScript()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    tell application \"Notes\"\n"
        "        set n to note id (item 1 of argv)\n"
        "        return ((count of attachments of n) as text) & (character id 31) & (body of n)\n"
        "    end tell\n"
        "end run");
    return script;
}

const QString &PlanScripts::setBodyScript()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    tell application \"Notes\"\n"
        "        set n to note id (item 1 of argv)\n"
        "        set body of n to (item 2 of argv)\n"
        "        return plaintext of n\n"
        "    end tell\n"
        "end run");
    return script;
}

const QString &PlanScripts::moveBackScript()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    tell application \"Notes\" to move note id (item 1 of argv) to folder id (item 2 of argv)\n"
        "end run");
    return script;
}

PlanScripts::Run PlanScripts::copyNote(const QString &folderName, const QString &html)
{
    return {copyNoteScript(), {folderName, html}};
}

PlanScripts::Run PlanScripts::deleteNote(const QString &noteID)
{
    return {deleteNoteScript(), {noteID}};
}

// The order matters: the script reads item 1 as the id and item 2 as the name, and as both are
// strings the compiler won't notice a swap.
PlanScripts::Run PlanScripts::moveNote(const QString &noteID, const QString &folderName)
{
    return {moveNoteScript(), {noteID, folderName}};
}

PlanScripts::Run PlanScripts::readNote(const QString &noteID)
{
    return {readNoteScript(), {noteID}};
}

PlanScripts::Run PlanScripts::setBody(const QString &noteID, const QString &html)
{
    return {setBodyScript(), {noteID, html}};
}

PlanScripts::Run PlanScripts::moveBack(const QString &noteID, const QString &folderID)
{
    return {moveBackScript(), {noteID, folderID}};
}

// With "2", the separator and "<div>", at is 1 and the parts are "2" and "<div>". A separator in
// front gives an empty first part, not a failure.
std::optional<PlanScripts::Parts> PlanScripts::split(const QString &answer)
{
    const qsizetype at = answer.indexOf(QChar(separator));
    if (at < 0)
        return std::nullopt;
    return Parts{answer.left(at), answer.mid(at + 1)};
}

// The id is matched together with both its quotation marks, so an error about another note doesn't
// count, even one whose id merely begins with this id.
bool PlanScripts::noteIsGone(const QString &error, const QString &noteID)
{
    // Notes words it with a typographic apostrophe; the script runner's own errors with a plain one.
    const QString quoted = QStringLiteral(" get note id \"") + noteID + QLatin1Char('"');
    return error.contains(QStringLiteral("Can\u2019t") + quoted) || error.contains(QStringLiteral("Can't") + quoted);
}
