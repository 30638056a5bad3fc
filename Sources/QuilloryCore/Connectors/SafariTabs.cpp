/*
 * Holds the AppleScript that drives Safari windows, each script built once as a static string and
 * handed out by reference. Callers pass addresses and window ids as run arguments and split what
 * the reading script prints at its control characters.
 */
#include "SafariTabs.h"

const QString &SafariTabs::readScript()
{
    // An address that raises an error or is a missing value becomes empty text, so the tab still
    // yields its title and both separators.
    static const QString script = QStringLiteral(
        "tell application \"Safari\"\n"
        "    if (count of windows) is 0 then return \"\"\n"
        "    set w to front window\n"
        "    set out to (id of w as text) & (character id 29)\n"
        "    repeat with t in tabs of w\n"
        "        set u to \"\"\n"
        "        try\n"
        "            set u to URL of t\n"
        "        end try\n"
        "        if u is missing value then set u to \"\"\n"
        "        set out to out & (name of t) & (character id 31) & u & (character id 30)\n"
        "    end repeat\n"
        "    return out\n"
        "end tell");
    return script;
}

const QString &SafariTabs::openScript()
{
    // With a single address the loop from 2 to 1 runs zero times.
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    tell application \"Safari\"\n"
        "        make new document with properties {URL:(item 1 of argv)}\n"
        "        set w to front window\n"
        "        repeat with i from 2 to (count of argv)\n"
        "            tell w to make new tab at end of tabs with properties {URL:(item i of argv)}\n"
        "        end repeat\n"
        "        activate\n"
        "    end tell\n"
        "end run");
    return script;
}

const QString &SafariTabs::closeScript()
{
    // Run arguments arrive as text, so the id is made an integer before it is compared.
    static const QString script = QStringLiteral(
        "on run argv\n"
        "tell application \"Safari\" to close (first window whose id is ((item 1 of argv) as integer))\n"
        "end run");
    return script;
}
